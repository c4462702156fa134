// AutoplayDriver: plays games the way a player does, one frame at a time:
// on the main menu it chooses the mode and play; on a game screen it waits
// until the turn is back with the player, asks the advisor for a drop and
// plays it; now and then it pauses and goes on, as players do (the pause
// saves the game); it skips the tutorial with its button, declines the
// rating question and plays again from the game-over screen, until the
// games asked for are over.
// It plays with one kind of hands: touches (it drags the piece there in
// small moves), keys or a gamepad (the focus ring on the menu and the
// dialogs; a piece chosen, moved cell by cell and dropped on the game
// screen). Touches go to a sink, which hands them to the engine's touch
// dispatcher; keys and pad buttons go to the engine's dispatchers. The
// tutorial's skip button is always tapped: the guided drop is not the
// advisor's.
#pragma once
#include <deque>
#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "host/library/ReplayFile.h"
#include "square/rules/DropLookAhead.h"

namespace vm {
class Button;
}

namespace autoplay {

// The touch id the autoplay uses, apart from the mouse (0) and fingers.
constexpr int kAutoplayTouchId = 77;

using TouchSink = std::function<void(replay::Phase phase, int id, vm::Vec2 at)>;

enum class Hands { Touch, Keys, Pad };

class AutoplayDriver {
public:
    struct Pace {
        int dragMoves = 8;    // frames a piece takes from its slot to its cell
        int afterDrop = 12;   // frames before looking at the board again
        int overScreen = 60;  // frames the game-over screen stays before "again"
        int pauseEvery = 10;  // drops between two pauses; 0 never pauses
    };
    AutoplayDriver(int games, int mode, Pace pace, TouchSink sink, Hands hands = Hands::Touch);

    // Looks at the running screen and plays it; once per frame, before the
    // frame runs.
    void frame();
    // The games asked for are over (the last game-over screen has been seen
    // for its pause).
    bool done() const { return done_; }
    // From now on the driver finishes the gesture or turn under way and
    // closes a pause dialog, but starts nothing new: the board comes to rest.
    void rest() { resting_ = true; }
    int gamesFinished() const { return gamesFinished_; }

private:
    struct Step {
        enum class Kind { Touch, Key, Pad } kind = Kind::Touch;
        replay::Phase phase = replay::Phase::Began;
        vm::Vec2 at;
        int code = 0;
        bool down = false;
    };
    void tap(vm::Vec2 at);
    // A key or pad press and release, by the driver's hands.
    void pressKey(int key, int padButton);
    // Presses `button` with the hands: a tap, or the focus moved to it and pressed.
    void press(vm::Button* button);
    void playTurn();
    void playTurnByTouch();
    void playTurnByKeys();
    void send(const Step& step);

    int games_, mode_;
    Pace pace_;
    TouchSink sink_;
    Hands hands_;
    std::deque<Step> gesture_;  // the inputs still to come, one a frame
    int wait_ = 0;
    bool modeChosen_ = false;
    bool overSeen_ = false;
    int overFrames_ = 0;
    int gamesFinished_ = 0;
    int notReadyFrames_ = 0;
    int dropsSincePause_ = 0;
    int focusTries_ = 0;       // focus moves that did not reach a button yet
    bool turnStarted_ = false; // keys: the piece of this turn is chosen
    int turnFrames_ = 0;
    velmora::advice::AdvisedDrop target_;
    bool done_ = false;
    bool resting_ = false;
};

}  // namespace autoplay
