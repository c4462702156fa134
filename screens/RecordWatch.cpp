// RecordWatch: see RecordWatch.h.
#include "screens/RecordWatch.h"

#include "core/GameRecorder.h"
#include "core/GameSeed.h"
#include "core/MosaroGameManager.h"
#include "core/platform/MosaroGlobalPlatform.h"
#include "engine/input/ControllerDispatcher.h"
#include "engine/input/FocusNavigator.h"
#include "engine/input/KeyboardDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "modes/RecordPlayer.h"
#include "screens/DialogParts.h"
#include "screens/GameScreens.h"
#include "screens/LeaderboardDialog.h"
#include "screens/SceneChange.h"

namespace {
constexpr int kOverlayZ = 5000;  // over the game, its dialogs and the game-over screen
}

namespace screens {

bool watchRecord(const gamerecord::GameRecord& record) {
    // Kept so that a failed start can put the mode back; the screen is built with the record's
    // mode already in place.
    const int before = MosaroGameManager::eCurGameMode;
    MosaroGameManager::eCurGameMode = record.mode;
    MosaroGameManager::bBombLayer = record.mode == 3;
    RecordPlayer::instance().start(record);  // before the screen: its game must not resume a save
    // Has to be set before createGameScreen(), so that the game about to be built can start from
    // the record's seed.
    gameseed::setNext(record.seed);
    vm::Node* game = createGameScreen(record.mode);
    RecordWatchOverlay* overlay = game ? RecordWatchOverlay::create(record.result.score, record.mode) : nullptr;
    // Either part missing ends the attempt: the player was started above and would otherwise stay
    // active with no screen to drive.
    if (!game || !overlay) {
        RecordPlayer::instance().stop();
        MosaroGameManager::eCurGameMode = before;
        return false;
    }
    // As a child of the game, the overlay leaves the stage together with it, and its onExit() then
    // stops the record player.
    game->addChild(overlay, kOverlayZ);
    return replaceWithFade(game);
}

}  // namespace screens

bool RecordWatchOverlay::init(unsigned score, int mode) {
    if (!vm::Layer::init()) return false;
    setName(kName);
    modeBefore_ = MosaroGameManager::eCurGameMode;
    const bool zh = MosaroGlobalPlatform::isZh() != 0;
    vm::Director* director = vm::Director::getInstance();
    const vm::Size size = director->getVisibleSize();
    const vm::Vec2 origin = director->getVisibleOrigin();
    screens::swallowAllTouches(this);
    // With a score of 1200 the English line reads "Watching: ", the mode's name, then ", 1200".
    const std::string what = zh ? "回放：" + LeaderboardDialog::modeName(mode, true) + " · " + std::to_string(score) + " 分"
                                : "Watching: " + LeaderboardDialog::modeName(mode, false) + ", " + std::to_string(score);
    if (vm::Text* t = vm::Text::create(what, vm::kDefaultFontName, 30)) {
        t->setName("watchtitle");
        t->setTextColor(vm::Color3B{255, 214, 120});
        // Positions are offset by the visible origin because the visible area need not start at 0,
        // 0.
        t->setPosition(origin + vm::Vec2(size.width / 2, size.height - 34));
        addChild(t, 2);
    }
    if (vm::Button* back = vm::Button::create("ui_btn_home.png", "ui_btn_home_p.png")) {
        back->setName("btnwatchback");
        back->setScale(0.7f);
        // Bottom left: clear of the game's own buttons along the top.
        back->setPosition(origin + vm::Vec2(60, 60));
        back->addTouchEventListener([this](vm::Ref*, int phase) {
            if (screens::isEnded(phase)) leave();
        });
        addChild(back, 2);
    }
    // The focus group keeps keys and pads from the game being shown.
    director->getFocusNavigator().addScope(this, "btnwatchback");
    vm::KeyListener* keys = vm::KeyListener::create();
    // Nothing is typed on this screen, so backspace can serve as a second back key, unlike in the
    // name dialog.
    keys->onKeyReleased = [this](int code) {
        if (code == vm::keycode::kBack || code == vm::keycode::kBackspace) leave();
    };
    director->getKeyboardDispatcher().addListener(keys, this);
    vm::ControllerListener* pads = vm::ControllerListener::create();
    pads->onButtonPressed = [this](int button) {
        if (button == vm::padbutton::kB) leave();
    };
    director->getControllerDispatcher().addListener(pads, this);
    return true;
}

// The button, the keys and the pad all end here. The flag lets only the first through, since the
// overlay can still get input while the 0.36 s fade runs and a second press would start another
// change to the menu. The player is stopped before the fade begins, not when the old screen
// finally exits.
void RecordWatchOverlay::leave() {
    if (leaving_) return;
    leaving_ = true;
    MosaroGameManager::playSoundEffect("anniu.mp3");
    RecordPlayer::instance().stop();
    screens::goToMainMenu();
}

// After leave() this is the second stop() for the same watch, so stop() must accept being called
// when nothing is playing. The base class still has to get its onExit() call.
void RecordWatchOverlay::onExit() {
    // However the screen goes (back, home, the window closing), the watch ends.
    RecordPlayer::instance().stop();
    vm::Layer::onExit();
}
