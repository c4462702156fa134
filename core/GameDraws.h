// GameDraws: the generator a game screen's rules draw from (pieces, bombs),
// seeded by the game seed fixed when the game begins, and kept with the game
// in progress (core/records/GameSeedRecord) so a resumed game deals on as
// it would have. Decorations and effects never draw from it.
#pragma once
#include <cstdint>

#include "engine/base/SeededRandom.h"

class GameDraws {
public:
    // A new game of `mode`: its seed from nextgame::beginGame (a set seed,
    // today's daily challenge, a challenge code, else the next of the source).
    void beginFresh(int mode);
    // The tutorial's board: a seed of the source, any set seed left waiting.
    void beginTutorial();
    // A resumed game of `mode` (0 classic, 1 rotate, 3 bomb, 4 hex): the
    // saved seed and count, or a fresh seed for a game saved without one.
    void resume(int mode);
    // Staged with the game in progress (the mode's record save commits it).
    void stage(int mode) const;
    // The game in progress is gone: so is its seed.
    void forget(int mode) const;

    vm::SeededRandom& random() { return random_; }
    uint64_t seed() const { return random_.seed(); }

private:
    vm::SeededRandom random_;
};
