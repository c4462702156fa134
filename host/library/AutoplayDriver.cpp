// AutoplayDriver: see AutoplayDriver.h.
#include "host/library/AutoplayDriver.h"

#include <cmath>

#include "engine/input/ControllerDispatcher.h"
#include "engine/input/FocusNavigator.h"
#include "engine/input/Focusable.h"
#include "engine/input/KeyboardDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "host/library/AutoplayScreen.h"
#include "modes/KeyTurnDriver.h"
#include "screens/ModeCard.h"
#include "screens/MosaroMainMenuLayer.h"
#include "screens/MosaroOverLayer.h"
#include "screens/MosaroPauseLayer.h"

namespace autoplay {

namespace {
// A turn that never looks ready (some decoration keeps an action running)
// is played anyway after this long, as a player would.
constexpr int kPatienceFrames = 600;
// Counted in calls of frame() that find the queue empty: a tap spends two frames on Began and
// Ended, and only then do these 20 start to run down.
constexpr int kAfterTap = 20;
// Short, because a focus move changes no screen; it only has to take effect before press()
// measures the distance again.
constexpr int kAfterFocusMove = 2;
// A keyed turn that has not dropped by then is given up (the piece goes back).
constexpr int kTurnFrames = 900;

int keyFor(keyturn::Step s) {
    using keyturn::Step;
    switch (s) {
        case Step::Left: return vm::keycode::kLeft;
        case Step::Right: return vm::keycode::kRight;
        case Step::Up: return vm::keycode::kUp;
        case Step::Down: return vm::keycode::kDown;
        case Step::UpRight: return vm::keycode::kPageUp;
        case Step::DownLeft: return vm::keycode::kPageDown;
    }
    return vm::keycode::kNone;
}

// A pad has no button for the two diagonals. playTurnByKeys() therefore offers a pad only the four
// straight steps, and the default case is not met from there.
int padFor(keyturn::Step s) {
    using keyturn::Step;
    switch (s) {
        case Step::Left: return vm::padbutton::kLeft;
        case Step::Right: return vm::padbutton::kRight;
        case Step::Up: return vm::padbutton::kUp;
        case Step::Down: return vm::padbutton::kDown;
        default: return vm::padbutton::kNone;
    }
}

// A box at (10, 20) that is 40 wide and 30 high gives (30, 35).
vm::Vec2 centreOf(const vm::Rect& r) { return r.origin + vm::Vec2(r.size.width / 2, r.size.height / 2); }

}  // namespace

AutoplayDriver::AutoplayDriver(int games, int mode, Pace pace, TouchSink sink, Hands hands)
    : games_(games), mode_(mode), pace_(pace), sink_(std::move(sink)), hands_(hands) {}

// The press and the release are two queue entries, so they reach the engine on two successive
// frames. The wait is set at once but does not count down until both are sent.
void AutoplayDriver::tap(vm::Vec2 at) {
    gesture_.push_back({Step::Kind::Touch, replay::Phase::Began, at});
    gesture_.push_back({Step::Kind::Touch, replay::Phase::Ended, at});
    wait_ = kAfterTap;
}

// Queues a press and a release of whichever code suits the hands; the phase in these steps is a
// filler that send() does not read for keys and buttons. It sets no wait of its own, so a caller
// that needs the screen to react first sets wait_ itself.
void AutoplayDriver::pressKey(int key, int padButton) {
    const Step::Kind kind = hands_ == Hands::Pad ? Step::Kind::Pad : Step::Kind::Key;
    const int code = hands_ == Hands::Pad ? padButton : key;
    if (code == 0) return;
    gesture_.push_back({kind, replay::Phase::Began, {}, code, true});
    gesture_.push_back({kind, replay::Phase::Began, {}, code, false});
}

// The one place where queued steps leave the driver, called by frame() with a single step at a
// time.
void AutoplayDriver::send(const Step& step) {
    vm::Director* d = vm::Director::getInstance();
    switch (step.kind) {
        case Step::Kind::Touch: sink_(step.phase, kAutoplayTouchId, step.at); break;
        case Step::Kind::Key:
            if (step.down)
                d->getKeyboardDispatcher().keyPressed(step.code);
            else
                d->getKeyboardDispatcher().keyReleased(step.code);
            break;
        case Step::Kind::Pad:
            if (step.down)
                d->getControllerDispatcher().buttonPressed(step.code);
            else
                d->getControllerDispatcher().buttonReleased(step.code);
            break;
    }
}

// With keys or a pad, one call does one thing: confirm the button if it has the focus, or move the
// focus a single step. The caller has to call again on later frames until the button is reached. A
// null button is ignored.
void AutoplayDriver::press(vm::Button* button) {
    if (hands_ == Hands::Touch || !button) {
        if (button) tap(buttonCentre(button));
        return;
    }
    vm::FocusNavigator& focus = vm::Director::getInstance()->getFocusNavigator();
    vm::Focusable* focused = focus.focused();
    if (focused == static_cast<vm::Focusable*>(button)) {
        focusTries_ = 0;
        pressKey(vm::keycode::kReturn, vm::padbutton::kA);
        wait_ = kAfterTap;
        return;
    }
    // The count goes up only while something has the focus; 40 moves are allowed and the next try
    // taps instead.
    if (!focused || ++focusTries_ > 40) {
        // No focus group or a button the ring never reaches: a finger does it.
        focusTries_ = 0;
        tap(buttonCentre(button));
        return;
    }
    // Towards the button: along the longer way first, the other when stuck.
    const vm::Vec2 delta = centreOf(button->focusBox()) - centreOf(focused->focusBox());
    // The try count starts at 1 here. With a delta of (100, 30), tries 1 and 2 go sideways, 3 to 5
    // go up, 6 to 8 sideways again, and so on, so a ring that blocks one direction is left by the
    // other.
    const bool horizontal = (std::abs(delta.x) >= std::abs(delta.y)) == (focusTries_ % 6 < 3);
    if (horizontal)
        pressKey(delta.x > 0 ? vm::keycode::kRight : vm::keycode::kLeft,
                 delta.x > 0 ? vm::padbutton::kRight : vm::padbutton::kLeft);
    else
        pressKey(delta.y > 0 ? vm::keycode::kUp : vm::keycode::kDown,
                 delta.y > 0 ? vm::padbutton::kUp : vm::padbutton::kDown);
    wait_ = kAfterFocusMove;
}

// The order of the tests matters: queued inputs first, then the wait, then the screen. Everything
// below the wait can thus rely on an empty queue and on a screen that has had time to react to the
// last input.
void AutoplayDriver::frame() {
    if (done_) return;
    if (!gesture_.empty()) {
        const Step step = gesture_.front();
        gesture_.pop_front();
        send(step);
        return;
    }
    if (wait_ > 0) {
        --wait_;
        return;
    }
    // A keyed turn left over from a game is dropped here, so that the next game plans its own.
    if (MosaroMainMenuLayer* menu = mainMenu()) {
        turnStarted_ = false;
        // The mode first, then play.
        const char* name = modeChosen_ ? "btnplay" : modeButtonName(mode_);
        // A mode number without a button gives a null name, and then nothing is pressed.
        if (vm::Button* button = name ? visibleButton(name, menu) : nullptr) {
            // Read before press() runs: a call that merely moves the focus must not flip
            // modeChosen_, or the driver would head for play before the mode was picked.
            const bool onIt = hands_ == Hands::Touch ||
                              vm::Director::getInstance()->getFocusNavigator().focused() ==
                                  static_cast<vm::Focusable*>(button);
            press(button);
            // Flips to true after the mode button and back to false after play, so a menu that is
            // still up afterwards is worked through from the mode again.
            if (onIt) modeChosen_ = !modeChosen_;
        }
        return;
    }
    modeChosen_ = false;
    const LiveGame game = liveGame();
    if (!game) return;
    if (MosaroOverLayer* over = overLayerOf(game)) {
        turnStarted_ = false;
        if (vm::Button* no = visibleButton("btnno", over)) {  // the rating question
            press(no);
            return;
        }
        // Counts a game once however many frames its game-over screen stays; the flag is cleared
        // on the first look at the game without that screen.
        if (!overSeen_) {
            overSeen_ = true;
            overFrames_ = 0;
            ++gamesFinished_;
        }
        // With 60, the first 59 looks return and the 60th goes on. The test for the last game
        // comes after it, so the final screen stays as long as the others.
        if (++overFrames_ < pace_.overScreen) return;
        if (gamesFinished_ >= games_) {
            done_ = true;
            return;
        }
        if (vm::Button* again = visibleButton("btnreplay", over)) press(again);
        return;
    }
    overSeen_ = false;
    if (MosaroPauseLayer* pause = pauseLayerOf(game)) {
        turnStarted_ = false;
        if (vm::Button* goOn = visibleButton("btnplay", pause)) press(goOn);
        return;
    }
    // A keyed turn spans many calls and may finish; a touch turn is wholly in the queue, which was
    // emptied before this point. The pause dialog is handled earlier so that resting does not
    // leave it open.
    if (resting_ && !turnStarted_) return;
    if (ModeCard* card = modeCardOf(game)) {  // a mode's rule, on its first game
        tap(card->getPanel() ? card->getPanel()->convertToWorldSpaceAR(vm::Vec2()) : vm::Vec2());
        return;
    }
    if (tutorialRunning(game)) {
        if (vm::Button* skip = visibleButton("btn_jump", game.layer)) tap(buttonCentre(skip));
        return;
    }
    playTurn();
}

// Keys and pad need a KeyTurnDriver on the layer; without one the turn is dragged even when the
// hands are not touch.
void AutoplayDriver::playTurn() {
    const LiveGame game = liveGame();
    if (hands_ != Hands::Touch && KeyTurnDriver::of(game.layer))
        playTurnByKeys();
    else
        playTurnByTouch();
}

void AutoplayDriver::playTurnByTouch() {
    const LiveGame game = liveGame();
    // The counter goes up only on frames that are not ready, and is cleared only when a drop is
    // planned, so separate waits within one turn add up.
    if (!turnReady(game) && ++notReadyFrames_ < kPatienceFrames) return;
    if (pace_.pauseEvery > 0 && dropsSincePause_ >= pace_.pauseEvery) {
        // The game screen's pause button.
        if (vm::Button* pause = visibleButton("btnreplay", game.layer)) {
            // Cleared only when the pause button was found; otherwise the turn is played and the
            // pause is tried again on the next one.
            dropsSincePause_ = 0;
            tap(buttonCentre(pause));
            return;
        }
    }
    const std::optional<PlannedDrop> plan = planDrop(game);
    if (!plan) return;  // nothing fits: the game-over test is on its way
    notReadyFrames_ = 0;
    ++dropsSincePause_;
    gesture_.push_back({Step::Kind::Touch, replay::Phase::Began, plan->from});
    if (rotationArmed(game)) {
        // An armed rotate screen lifts a piece only from a moved press held
        // a moment; a quick drag would turn it instead.
        const vm::Vec2 nudge = plan->from + vm::Vec2(0, 4);
        for (int i = 0; i < liftHoldFrames(); ++i) gesture_.push_back({Step::Kind::Touch, replay::Phase::Moved, nudge});
    }
    // Starts at 1 because Began already stands at the start. With 8 moves the piece goes 1/8, 2/8
    // and so on of the way, and the last move is exactly on the target before the release there.
    for (int i = 1; i <= pace_.dragMoves; ++i)
        gesture_.push_back({Step::Kind::Touch, replay::Phase::Moved,
                            plan->from + (plan->to - plan->from) * (float(i) / float(pace_.dragMoves))});
    gesture_.push_back({Step::Kind::Touch, replay::Phase::Ended, plan->to});
    wait_ = pace_.afterDrop;
}

// Each call queues at most one key press and then reads the layer's state afresh on the next, so
// the turn corrects itself if a press had no effect.
void AutoplayDriver::playTurnByKeys() {
    const LiveGame game = liveGame();
    KeyTurnDriver* keys = KeyTurnDriver::of(game.layer);
    if (!turnStarted_) {
        if (!turnReady(game) && ++notReadyFrames_ < kPatienceFrames) return;
        if (pace_.pauseEvery > 0 && dropsSincePause_ >= pace_.pauseEvery && !keys->fingerDown()) {
            // Escape with nothing held, or Start.
            dropsSincePause_ = 0;
            pressKey(vm::keycode::kBack, vm::padbutton::kStart);
            wait_ = kAfterTap;
            return;
        }
        const std::optional<PlannedDrop> plan = planDrop(game);
        if (!plan) return;
        notReadyFrames_ = 0;
        turnStarted_ = true;
        turnFrames_ = 0;
        // The target is fixed for the whole turn; planning again at every step could change the
        // aim halfway.
        target_ = plan->drop;
    }
    // Counts calls that get this far, not the frames spent sending each press and release. After
    // giving up, the next call plans a new turn.
    if (++turnFrames_ > kTurnFrames) {
        turnStarted_ = false;
        pressKey(vm::keycode::kBack, vm::padbutton::kB);
        return;
    }
    const int slot = target_.slot;
    // A key names the slot directly, slot 0 being digit 1; a pad repeats the shoulder button until
    // the chosen slot is the wanted one.
    if (keys->chosenSlot() != slot || !keys->fingerDown()) {
        pressKey(vm::keycode::digit(slot + 1), vm::padbutton::kRightShoulder);
        return;
    }
    using keyturn::Step;
    static const std::vector<Step> six = {Step::Left, Step::Right, Step::Up, Step::Down, Step::UpRight, Step::DownLeft};
    static const std::vector<Step> four = {Step::Left, Step::Right, Step::Up, Step::Down};
    // No step returned means the piece has nowhere further to go, and the code falls through to
    // the drop.
    if (const auto step = keys->stepTowards(target_.row, target_.col, hands_ == Hands::Keys && game.hex ? six : four)) {
        pressKey(keyFor(*step), padFor(*step));
        return;
    }
    // Armed rotation lands it once its hold is over.
    pressKey(vm::keycode::kReturn, vm::padbutton::kA);
    ++dropsSincePause_;
    turnStarted_ = false;
    wait_ = pace_.afterDrop;
}

}  // namespace autoplay
