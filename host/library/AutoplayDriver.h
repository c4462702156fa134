// AutoplayDriver: plays games the way a player does, one frame at a time:
// on the main menu it taps the mode and play; on a game screen it waits
// until the turn is back with the player, asks the bot for a drop and drags
// the piece there in small moves; now and then it pauses and goes on, as
// players do (the pause saves the game); it skips the tutorial with its button,
// declines the rating question and plays again from the game-over screen,
// until the games asked for are over. Every touch goes to a sink, which
// hands it to the engine's touch dispatcher (and may record it).
#pragma once
#include <deque>
#include <functional>

#include "engine/base/Geometry.h"
#include "host/library/ReplayFile.h"

namespace autoplay {

// The touch id the autoplay uses, apart from the mouse (0) and fingers.
constexpr int kAutoplayTouchId = 77;

using TouchSink = std::function<void(replay::Phase phase, int id, vm::Vec2 at)>;

class AutoplayDriver {
public:
    struct Pace {
        int dragMoves = 8;    // frames a piece takes from its slot to its cell
        int afterDrop = 12;   // frames before looking at the board again
        int overScreen = 60;  // frames the game-over screen stays before "again"
        int pauseEvery = 10;  // drops between two pauses; 0 never pauses
    };
    AutoplayDriver(int games, int mode, Pace pace, TouchSink sink);

    // Looks at the running screen and touches it; once per frame, before the
    // frame runs.
    void frame();
    // The games asked for are over (the last game-over screen has been seen
    // for its pause).
    bool done() const { return done_; }
    int gamesFinished() const { return gamesFinished_; }

private:
    struct Step {
        replay::Phase phase;
        vm::Vec2 at;
    };
    void tap(vm::Vec2 at);
    void playTurn();

    int games_, mode_;
    Pace pace_;
    TouchSink sink_;
    std::deque<Step> gesture_;  // the touches still to come, one a frame
    int wait_ = 0;
    bool modeChosen_ = false;
    bool overSeen_ = false;
    int overFrames_ = 0;
    int gamesFinished_ = 0;
    int notReadyFrames_ = 0;
    int dropsSincePause_ = 0;
    bool done_ = false;
};

}  // namespace autoplay
