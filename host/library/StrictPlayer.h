// StrictPlayer: the careless player of the strict asset run. It drops a
// tray piece at a fitting place picked by a fixed-seed draw, so a game
// fills up and ends within a few dozen drops (the autoplay bot plays too
// well for that), declines the rating question and stops on the game-over
// screen; in the tutorial it drops the guided piece on the step's targets. Every touch goes through the engine's touch dispatcher.
#pragma once
#include <cstdint>
#include <deque>

#include "engine/base/Geometry.h"

namespace strictassets {

class StrictPlayer {
public:
    explicit StrictPlayer(uint32_t seed = 20261223u) : state_(seed) {}
    // Once a frame; true once the game on screen shows its game-over screen.
    // During the tutorial it makes each step's guided drop.
    bool frame();
    // Once a frame while the tutorial is on; true once it is over.
    bool tutorialFrame();

private:
    struct Touch {
        int phase;  // 0 began, 1 moved, 2 ended
        vm::Vec2 at;
    };
    void planDrop();
    uint32_t draw(uint32_t n);

    uint32_t state_;
    std::deque<Touch> gesture_;
    int wait_ = 0;
};

}  // namespace strictassets
