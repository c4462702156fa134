/*
 * Writes an unfinished game's record to the store with a short header before it, and reads it back
 * only if it fits the saved game it is to resume. Text is taken apart from the front: parse
 * removes the header lines one by one and hands the rest to gamerecord's reader. load then
 * compares mode, seed and score with the caller's values. Both work on a local copy, so the
 * caller's record changes only on success.
 */
#include "core/records/RecordSoFar.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/store/KeyValueStore.h"

namespace {

// 60 frames by 60 seconds by 60 minutes by 24 hours is 5,184,000, which fits a 32-bit long too.
constexpr long kMaxFrame = 60L * 60 * 60 * 24;  // as a record's moves: a day of play

// The first line of `text` and the rest after its '\n'.
bool takeLine(std::string_view& text, std::string_view& line) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;
    line = text.substr(0, end);
    text.remove_prefix(end + 1);
    return true;
}

// A float's 32 bits and back (memcpy: the web toolchain's library has no std::bit_cast).
uint32_t floatBits(float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}
float bitsFloat(uint32_t bits) {
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

template <class T>
bool wholeNumber(std::string_view word, T& out) {
    // "0" passes and "07" does not, so a number has one spelling here.
    if (word.empty() || (word.size() > 1 && word[0] == '0')) return false;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size();
}

}  // namespace

std::string RecordSoFar::storeKey(int mode) { return "recordsofar" + std::to_string(mode); }

bool RecordSoFar::store(int mode) const {
    const std::string written = gamerecord::writeRecord(record);
    const bool fits = written.size() <= gamerecord::kMaxRecordBytes;
    // The limit is measured without the header, since parse strips that before the record's reader
    // sees the text. Writing the empty string also removes an earlier, shorter record of this
    // game, which would otherwise stay under the key.
    vm::KeyValueStore::instance().setString(storeKey(mode), fits ? header() + written : std::string());
    return fits;
}

void RecordSoFar::clear(int mode) { vm::KeyValueStore::instance().setString(storeKey(mode), ""); }

std::string RecordSoFar::header() const {
    std::string out = "at " + std::to_string(frame) + "\n";
    // The float's own bits: exact, and read back the same on every platform.
    if (energy) out += "energy " + std::to_string(floatBits(*energy)) + "\n";
    return out;
}

std::string RecordSoFar::text() const { return header() + gamerecord::writeRecord(record); }

bool RecordSoFar::parse(std::string_view text, RecordSoFar& out, std::string& error) {
    RecordSoFar r;
    std::string_view line;
    if (!takeLine(text, line) || line.substr(0, 3) != "at " || !wholeNumber(line.substr(3), r.frame) ||
        r.frame > kMaxFrame) {
        error = "line 1: \"at FRAME\" wanted, the frame a whole number up to " + std::to_string(kMaxFrame);
        return false;
    }
    int recordStart = 2;
    if (text.substr(0, 7) == "energy ") {
        uint32_t bits = 0;
        // -1 stands for a missing line end or a bad number, so one check below refuses these
        // together with negative, infinite and NaN values. Bits 1069547520, for example, give 1.5.
        const float e = takeLine(text, line) && wholeNumber(line.substr(7), bits) ? bitsFloat(bits) : -1.0f;
        if (!std::isfinite(e) || e < 0) {
            error = "line 2: the energy is the bits of a float of 0 or more";
            return false;
        }
        r.energy = e;
        recordStart = 3;
    }
    std::string why;
    if (!gamerecord::readRecord(text, r.record, why)) {
        error = "the record after line " + std::to_string(recordStart - 1) + ": " + why;
        return false;
    }
    // With "at 200" a move at frame 212 is refused; one at frame 200 itself is accepted.
    for (const gamerecord::Move& m : r.record.moves)
        if (m.frame > r.frame) {
            error = "a move at frame " + std::to_string(m.frame) + " after the game's frame " + std::to_string(r.frame);
            return false;
        }
    out = std::move(r);
    return true;
}

// The checks go from cheap to specific, and the first that fails sets why. With None, why is left
// untouched.
RecordSoFar::Found RecordSoFar::load(int mode, uint64_t seed, uint32_t score, RecordSoFar& out, std::string& why) {
    const std::string value = vm::KeyValueStore::instance().getString(storeKey(mode));
    if (value.empty()) return Found::None;
    RecordSoFar r;
    if (!parse(value, r, why)) return Found::Damaged;
    if (r.record.mode != mode) {
        why = "it is a record of mode " + std::to_string(r.record.mode);
        return Found::Damaged;
    }
    if (r.record.seed != seed) {
        why = "its seed is not the saved game's";
        return Found::Damaged;
    }
    if (r.record.result.score != score) {
        why = "its score " + std::to_string(r.record.result.score) + " is not the saved game's " + std::to_string(score);
        return Found::Damaged;
    }
    out = std::move(r);
    return Found::Kept;
}
