#include "core/SavedGameRecord.h"

#include <set>

#include "core/GameRecorder.h"
#include "core/NextGame.h"
#include "engine/base/Log.h"

namespace savedrecord {

namespace {
// The modes whose unrecorded resumed game has had its line: the screen of a
// mode may resume the same saved game several times in one run.
std::set<int>& told() {
    static std::set<int> modes;
    return modes;
}
}  // namespace

bool stage(const void* screen, int mode, int score, bool atRest, std::optional<float> energy) {
    std::optional<RecordSoFar> soFar = gamerecord::soFar(screen, static_cast<uint32_t>(score < 0 ? 0 : score));
    if (!soFar || !atRest) {
        RecordSoFar::clear(mode);
        return !soFar;
    }
    soFar->energy = energy;
    // A record too long to be read back is not kept: that game resumes unrecorded.
    if (soFar->store(mode)) told().erase(mode);
    return true;
}

std::optional<RecordSoFar> take(int mode, uint64_t seed, int score) {
    RecordSoFar saved;
    std::string why;
    switch (RecordSoFar::load(mode, seed, static_cast<uint32_t>(score < 0 ? 0 : score), saved, why)) {
        case RecordSoFar::Found::Kept:
            if (saved.record.daily) nextgame::resumed(mode, seed, saved.record.daily);
            return saved;
        case RecordSoFar::Found::None:
            if (!told().insert(mode).second) return std::nullopt;
            vm::logInfo("game records: the resumed game of mode " + std::to_string(mode) +
                        " was saved without its record; it will not be recorded");
            return std::nullopt;
        case RecordSoFar::Found::Damaged:
            told().insert(mode);
            vm::logWarning("game records: the record of the saved game of mode " + std::to_string(mode) +
                           " is damaged (" + why + "); it is dropped and the game resumes unrecorded");
            RecordSoFar::clear(mode);
            return std::nullopt;
    }
    return std::nullopt;
}

void forget(int mode) { RecordSoFar::clear(mode); }

}  // namespace savedrecord
