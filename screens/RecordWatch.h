// RecordWatch: plays a kept game again on its game screen (the leaderboard's
// "watch"). The game screen opens with the record's seed and the record
// player drives it; a strip over it says what is shown, takes the player's
// touches and keys (they would change the game being shown) and has the way
// back to the menu. Nothing of the watched game is saved: not the game in
// progress, not the best, not the leaderboard.
#pragma once
#include "core/records/GameRecord.h"
#include "engine/scene/Layer.h"

namespace screens {

// Opens the game screen of `record` and plays it; false when it cannot.
bool watchRecord(const gamerecord::GameRecord& record);

}  // namespace screens

class RecordWatchOverlay : public vm::Layer {
public:
    static constexpr const char* kName = "recordwatch";
    static RecordWatchOverlay* create(unsigned score, int mode) { return vm::makeObject<RecordWatchOverlay>(score, mode); }
    using vm::Layer::init;
    bool init(unsigned score, int mode);
    void onExit() override;
    // Back to the menu; the watch ends.
    void leave();

private:
    int modeBefore_ = 0;
    bool leaving_ = false;
};
