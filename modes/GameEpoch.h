// GameEpoch: which game a delayed step belongs to. A game screen takes a new
// epoch whenever its game is replaced (a new game, a restored one, a tutorial
// step) or decided (game over); a step scheduled through `runAfter` or
// wrapped by `guard` remembers the epoch it was made in and does nothing once
// the epoch has moved on, so a line check, clearing, combo or bomb step of a
// game that is over can never act on the next one. Written once for the
// square and the hex game layers.
// Depends on: modes/GameScreenParts (the delayed call).
#pragma once
#include <functional>
#include <utility>

#include "modes/GameScreenParts.h"

class GameEpoch {
public:
    unsigned current() const { return epoch_; }
    bool isCurrent(unsigned epoch) const { return epoch == epoch_; }
    // The game on screen has been replaced or decided.
    void next() { ++epoch_; }
    // `fn`, made to run only while the epoch of now is still current. The
    // epoch lives in its screen, which owns every action that may call it.
    std::function<void()> guard(std::function<void()> fn) const {
        return [this, at = epoch_, fn = std::move(fn)] {
            if (at == epoch_) fn();
        };
    }
    // `fn` after `seconds` on `node`'s clock, for the game of now only.
    void runAfter(vm::Node* node, float seconds, std::function<void()> fn) const {
        screenparts::runAfter(node, seconds, guard(std::move(fn)));
    }

private:
    unsigned epoch_ = 0;
};
