// TurnFlow: the bookkeeping of a game screen's turns, written once for the
// square and the hex game layers. It knows which game a delayed step belongs
// to (the epoch), how many board steps (line checks, clearings, the gravity
// fall) are scheduled and not done yet, whether the game on screen has been
// decided, and whether its game-over sequence waits for a full-screen
// advert to close. The layer keeps the rules; this keeps the order.
// Depends on: modes/GameEpoch, core/MosaroGameManager (the one save of a
// decision).
#pragma once
#include <functional>

#include "modes/GameEpoch.h"

namespace vm {
class Node;
}

class TurnFlow {
public:
    const GameEpoch& epoch() const { return epoch_; }
    // Counts the games begun on this screen (new, restored, tutorial steps);
    // unlike the epoch it does not move when a game is decided.
    unsigned game() const { return game_; }
    // `fn` after `seconds` on `node`'s clock, for the game on screen now only.
    void runAfter(vm::Node* node, float seconds, std::function<void()> fn) const {
        epoch_.runAfter(node, seconds, std::move(fn));
    }

    // A new game is on the board: the steps of the one before are void and
    // nothing is pending any more.
    void beginNewGame();
    // No move is left: the game is decided once. The first call moves the
    // epoch (the steps of the game that was are void), keeps the final score
    // and whether it beats `best` for the game-over screen, and runs
    // `storeOutcome` (the record cleared, the best raised) inside one save;
    // later calls for the same game do nothing and answer false.
    bool decideGameOver(int finalScore, int best, const std::function<void()>& storeOutcome);
    bool decided() const { return decided_; }

    // Board steps count as unsettled from when they are scheduled until they
    // are done; a game is judged on a settled board only.
    void beginUnsettled() { ++unsettled_; }
    void endUnsettled();
    bool settled() const { return unsettled_ == 0; }
    // Runs `fn` once no board step is pending (at once when none is).
    void runWhenSettled(std::function<void()> fn);

    // The decided game's sequence waits for a full-screen advert to close;
    // the closing goes on with it once, and only for that game.
    void awaitAdvert() { awaitingAdvert_ = true; }
    bool awaitingAdvert() const { return awaitingAdvert_; }
    bool takeAdvertWait();

private:
    GameEpoch epoch_;
    unsigned game_ = 0;
    int unsettled_ = 0;
    std::function<void()> whenSettled_;
    bool decided_ = false;
    bool awaitingAdvert_ = false;
};
