// TurnFlow: see TurnFlow.h.
#include "modes/TurnFlow.h"

#include <utility>

#include "core/GameRecorder.h"
#include "core/MosaroGameManager.h"

// Called when a game starts, and makes every step scheduled for the last one void.
void TurnFlow::beginNewGame() {
    epoch_.next();
    ++game_;
    unsettled_ = 0;
    // A callback still waiting is dropped, not run.
    whenSettled_ = nullptr;
    decided_ = false;
    awaitingAdvert_ = false;
}

bool TurnFlow::decideGameOver(int finalScore, int best, const std::function<void()>& storeOutcome) {
    if (decided_) return false;
    decided_ = true;
    epoch_.next();
    unsettled_ = 0;
    whenSettled_ = nullptr;
    MosaroGameManager::TotalScore = finalScore;
    // A game watched again is not the player's: their saved game and best stay.
    if (gamerecord::replaying()) {
        MosaroGameManager::bNewRecord = false;
        return true;
    }
    // Equalling the best is no record.
    MosaroGameManager::bNewRecord = best < finalScore;
    MosaroGameManager::SaveBatch batch;
    if (storeOutcome) storeOutcome();
    return true;
}

void TurnFlow::endUnsettled() {
    // The reset above may have zeroed the count; going below zero would keep settled() false.
    if (unsettled_ > 0) --unsettled_;
    if (unsettled_ > 0 || !whenSettled_) return;
    // Emptied before the call, so that `fn` can itself wait again without its new callback being
    // wiped.
    std::function<void()> fn = std::move(whenSettled_);
    whenSettled_ = nullptr;
    fn();
}

void TurnFlow::runWhenSettled(std::function<void()> fn) {
    // Only one callback can wait; a later one replaces it.
    if (settled())
        fn();
    else
        whenSettled_ = std::move(fn);
}

bool TurnFlow::takeAdvertWait() { return std::exchange(awaitingAdvert_, false); }
