// PauseOnReturn: see PauseOnReturn.h.
#include "host/web/PauseOnReturn.h"

#include "engine/ui/Button.h"
#include "host/library/AutoplayScreen.h"

namespace {

// The game screen's pause button (its layout names it so).
constexpr const char* kPauseButton = "btnreplay";

}  // namespace

void pauseLiveGame() {
    if (!autoplay::settledScreen()) return;
    const autoplay::LiveGame game = autoplay::liveGame();
    if (!game || autoplay::pauseLayerOf(game) || autoplay::overLayerOf(game) || autoplay::tutorialRunning(game)) return;
    if (vm::Button* pause = autoplay::visibleButton(kPauseButton, game.layer)) pause->pressFromFocus();
}
