// AutoplayDriver: see AutoplayDriver.h.
#include "host/library/AutoplayDriver.h"

#include "engine/ui/Button.h"
#include "host/library/AutoplayScreen.h"
#include "screens/ModeCard.h"
#include "screens/MosaroMainMenuLayer.h"
#include "screens/MosaroOverLayer.h"
#include "screens/MosaroPauseLayer.h"

namespace autoplay {

namespace {
// A turn that never looks ready (some decoration keeps an action running)
// is played anyway after this long, as a player would.
constexpr int kPatienceFrames = 600;
constexpr int kAfterTap = 20;
}  // namespace

AutoplayDriver::AutoplayDriver(int games, int mode, Pace pace, TouchSink sink)
    : games_(games), mode_(mode), pace_(pace), sink_(std::move(sink)) {}

void AutoplayDriver::tap(vm::Vec2 at) {
    gesture_.push_back({replay::Phase::Began, at});
    gesture_.push_back({replay::Phase::Ended, at});
    wait_ = kAfterTap;
}

void AutoplayDriver::frame() {
    if (done_) return;
    if (!gesture_.empty()) {
        const Step step = gesture_.front();
        gesture_.pop_front();
        sink_(step.phase, kAutoplayTouchId, step.at);
        return;
    }
    if (wait_ > 0) {
        --wait_;
        return;
    }
    if (MosaroMainMenuLayer* menu = mainMenu()) {
        // The mode first, then play.
        const char* name = modeChosen_ ? "btnplay" : modeButtonName(mode_);
        if (vm::Button* button = name ? visibleButton(name, menu) : nullptr) {
            tap(buttonCentre(button));
            modeChosen_ = !modeChosen_;
        }
        return;
    }
    modeChosen_ = false;
    const LiveGame game = liveGame();
    if (!game) return;
    if (MosaroOverLayer* over = overLayerOf(game)) {
        if (vm::Button* no = visibleButton("btnno", over)) {  // the rating question
            tap(buttonCentre(no));
            return;
        }
        if (!overSeen_) {
            overSeen_ = true;
            overFrames_ = 0;
            ++gamesFinished_;
        }
        if (++overFrames_ < pace_.overScreen) return;
        if (gamesFinished_ >= games_) {
            done_ = true;
            return;
        }
        if (vm::Button* again = visibleButton("btnreplay", over)) tap(buttonCentre(again));
        return;
    }
    overSeen_ = false;
    if (MosaroPauseLayer* pause = pauseLayerOf(game)) {
        if (vm::Button* goOn = visibleButton("btnplay", pause)) tap(buttonCentre(goOn));
        return;
    }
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

void AutoplayDriver::playTurn() {
    const LiveGame game = liveGame();
    if (!turnReady(game) && ++notReadyFrames_ < kPatienceFrames) return;
    if (pace_.pauseEvery > 0 && dropsSincePause_ >= pace_.pauseEvery) {
        // The game screen's pause button.
        if (vm::Button* pause = visibleButton("btnreplay", game.layer)) {
            dropsSincePause_ = 0;
            tap(buttonCentre(pause));
            return;
        }
    }
    const std::optional<PlannedDrop> plan = planDrop(game);
    if (!plan) return;  // nothing fits: the game-over test is on its way
    notReadyFrames_ = 0;
    ++dropsSincePause_;
    gesture_.push_back({replay::Phase::Began, plan->from});
    if (rotationArmed(game)) {
        // An armed rotate screen lifts a piece only from a moved press held
        // a moment; a quick drag would turn it instead.
        const vm::Vec2 nudge = plan->from + vm::Vec2(0, 4);
        for (int i = 0; i < liftHoldFrames(); ++i) gesture_.push_back({replay::Phase::Moved, nudge});
    }
    for (int i = 1; i <= pace_.dragMoves; ++i)
        gesture_.push_back(
            {replay::Phase::Moved, plan->from + (plan->to - plan->from) * (float(i) / float(pace_.dragMoves))});
    gesture_.push_back({replay::Phase::Ended, plan->to});
    wait_ = pace_.afterDrop;
}

}  // namespace autoplay
