/*
 * Builds the main menu and turns its presses into a started game, a changed setting or an opened
 * card or page. init() loads and places the layout, then looks up the buttons in it, and the later
 * steps work on the pointers found that way. The mode buttons only write
 * MosaroGameManager::eCurGameMode; play and the mode help read it when they are pressed. The
 * folding settings panel is followed through panelShown_ together with the opacity of its buttons,
 * which the layout's actions change.
 */
#include "screens/MosaroMainMenuLayer.h"
#include "screens/ControlsHelp.h"
#include "screens/DailyButton.h"

#include <algorithm>
#include <iterator>

#include "core/MosaroGameManager.h"
#include "core/platform/MosaroGlobalPlatform.h"
#include "engine/input/FocusNavigator.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/input/KeyboardDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/BackdropSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutActions.h"
#include "engine/ui/LayoutReader.h"
#include "screens/DialogParts.h"
#include "screens/DialogOwnerKinds.h"
#include "screens/GameScreens.h"
#include "screens/ModeCard.h"
#include "screens/ModeCards.h"
#include "screens/SceneChange.h"
#include "screens/StorePage.h"
#include "tutorial/MosaroGuideManager.h"

namespace {

constexpr const char* kLayoutFile = "login.json";
constexpr const char* kClick = "anniu.mp3";
constexpr int kControlsHelpZ = 500;  // over the settings panel

// The pictures of one mode: its button unselected and selected, and the name shown as the tip.
// Rows are matched to the buttons by index in refreshModeImages(), so a new or moved row needs the
// same change there.
struct ModeLook {
    int mode;
    const char* plain;
    const char* highlighted;
    const char* tip;
};

// Order: classic, time (rotate), bomb, hex; no button selects mode 2.
constexpr ModeLook kModeLooks[] = {
    {0, "KS_mosbutton01.png", "KS_mosbutton01c.png", "wenzi2_classic-mode.png"},
    {1, "KS_mosbutton02.png", "KS_mosbutton02c.png", "wenzi2_timemode.png"},
    {3, "KS_mosbutton03.png", "KS_mosbutton03c.png", "wenzi2_bombmode.png"},
    {4, "KS_mosbutton04.png", "KS_mosbutton04c.png", "wenzi2_hexmode.png"},
};

// Tip times in seconds. A tip after a choice lasts 0.16 + 1.0 + 0.16 = 1.32 from start to end, the
// one at the start 2.32.
constexpr float kTipFade = 0.16f;
constexpr float kTipHoldAtStart = 2.0f;
constexpr float kTipHoldOnChoice = 1.0f;

// Null counts as not shown, so a handler guarded by this also returns early when the layout lacks
// its button.
bool fullyShown(const vm::Button* b) { return b && b->getOpacity() == 255; }

// Writes 1 or 0 and flushes at once, so a switch does not wait for some later write to be saved.
void storeSwitch(const char* key, bool on) {
    vm::KeyValueStore& store = vm::KeyValueStore::instance();
    store.setInt(key, on ? 1 : 0);
    store.flush();
}

}  // namespace

MosaroMainMenuLayer* MosaroMainMenuLayer::create() { return vm::makeObject<MosaroMainMenuLayer>(); }

MosaroMainMenuLayer::MosaroMainMenuLayer() { MosaroGameManager::pMainMenuLayer = this; }

MosaroMainMenuLayer::~MosaroMainMenuLayer() {
    vm::LayoutActions::instance().releaseActions(kLayoutFile);
    // During a change of scene a new menu can register itself before the old one is destroyed; the
    // comparison keeps the old one from clearing the new one's pointer.
    if (MosaroGameManager::pMainMenuLayer == this) MosaroGameManager::pMainMenuLayer = nullptr;
}

// Only a failing base layer makes this return false; a missing backdrop, leaves or logo picture is
// left out and the menu still opens.
bool MosaroMainMenuLayer::init() {
    if (!vm::ColorLayer::init()) return false;  // a transparent fill
    vm::Director* director = vm::Director::getInstance();
    const vm::Size size = director->getVisibleSize();
    const float w = size.width, h = size.height;

    // The pond and the leaves over it stand still: one picture, drawn once.
    vm::Node* backdrop = vm::Node::create();
    backdrop->setStill(true);
    addChild(backdrop);
    if (vm::BackdropSprite* ground = vm::BackdropSprite::create("KS_ground.jpg")) backdrop->addChild(ground);
    if (vm::Sprite* leaves = vm::Sprite::create("zhujiemian_bj_shuye.png")) {
        leaves->setAnchorPoint(vm::Vec2(0.5f, 1.0f));
        leaves->setPosition(w * 0.5f, h);
        backdrop->addChild(leaves, 1);
    }
    layout_ = vm::LayoutReader::createFromFile(kLayoutFile);
    if (layout_) {
        addChild(layout_, 40);
        placeLayoutAnchors(w, h);
    }
    // The region flag decides only how the button starts; showChangeConsentButton() can bring it
    // up later.
    consentButton_ = screens::wireButton(layout_, "btnadsset",
                                         [this](vm::Ref* s, int p) { onBtnChangeConsent(s, p); });
    if (consentButton_) consentButton_->setVisible(MosaroGameManager::bInEEA);
    if (vm::Sprite* logo = vm::Sprite::create("logo_1.png")) {
        // A landscape window is low: the logo goes up so that it stays
        // clear of the mode tip.
        logo->setPosition(w * 0.5f, w > h ? h - 210 : h - 300);
        addChild(logo, 41);
    }
    // Must come before the next steps: it finds setButton_, which addControlsButton() measures
    // from, and the tip and mode buttons that selectMode() needs.
    wireButtons();
    addControlsButton(w);
    // selectMode() returns early when a mode button is missing. Hidden here, the tip then stays
    // away instead of standing on the menu for good.
    if (tipImage_) tipImage_->setVisible(false);
    selectMode(MosaroGameManager::eCurGameMode, kTipHoldAtStart);
    buildDecorations(w, h);

    scheduleUpdate();
    MosaroGlobalPlatform::playAd(true);
    vm::TouchListener* touches = vm::TouchListener::create();
    touches->onTouchBegan = [this](vm::Touch* t, vm::TouchEvent*) { return onTouchBegan(t); };
    touches->onTouchEnded = [this](vm::Touch* t, vm::TouchEvent*) { onTouchEnded(t); };
    director->getTouchDispatcher().addListener(touches, this);
    // The device back key does nothing on the menu.
    vm::KeyListener* keys = vm::KeyListener::create();
    keys->onKeyReleased = [](int) {};
    director->getKeyboardDispatcher().addListener(keys, this);
    // Keys and pads move between the menu's buttons; play is focused first.
    director->getFocusNavigator().addScope(this, "btnplay");
    return true;
}

// Needs a loaded layout_, which init() checks before calling. Heights by example: a portrait
// screen 1280 high puts the left group at 0 and the right one at 50; one 1400 high puts both at
// 150; a 1280 x 720 landscape window puts both at 360 and the middle group at 350.
void MosaroMainMenuLayer::placeLayoutAnchors(float w, float h) {
    const bool tall = h > 1350;
    float leftY = tall ? 150.0f : 0.0f;
    float rightY = tall ? 150.0f : 50.0f;
    // Landscape: the settings row, which folds out leftwards, rides at half
    // height beside the play button's row, clear of the mode tiles.
    if (w > h) leftY = rightY = h * 0.5f;
    const struct {
        const char* name;
        vm::Vec2 at;
    } anchors[] = {
        {"topright", {w, h}},
        {"topleft", {0, h}},
        {"middle", {w * 0.5f, w > h ? h * 0.5f - 10 : h * 0.5f - 20}},
        {"bottom_left", {0, leftY}},
        {"bottom_right", {w, rightY}},
    };
    // A group the layout does not have is passed over, and the others are still placed.
    for (const auto& a : anchors)
        if (vm::Widget* widget = layout_->findByName(a.name)) widget->setPosition(a.at);
    // The layout puts the tutorial and consent buttons 70 units below the
    // top of a 1280-high screen; a landscape one is lower.
    if (w > h) {
        if (vm::Widget* guide = layout_->findByName("btnguide")) guide->setPosition(vm::Vec2(70, h - 70));
        if (vm::Widget* consent = layout_->findByName("btnadsset")) consent->setPosition(vm::Vec2(w - 70, h - 70));
    }
}

// The help on the controls, bottom left, level with the settings button.
void MosaroMainMenuLayer::addControlsButton(float w) {
    vm::Button* help = vm::Button::create("ui_btn_controls.png", "ui_btn_controls_p.png", "ui_btn_controls_d.png");
    if (!help) return;
    help->setName("btncontrols");
    // The settings button lies inside a group of the layout, so its position goes through world
    // space into this layer's own coordinates. Without that button a fixed spot, 80 from the right
    // edge and 130 up, is used.
    const vm::Vec2 settings = setButton_ ? convertToNodeSpace(setButton_->convertToWorldSpaceAR(vm::Vec2())) : vm::Vec2(w - 80, 130);
    // Mirrors the settings button across the middle of the screen: with w = 720 and settings at x
    // = 640, help lands at x = 80.
    help->setPosition(vm::Vec2(w - settings.x, settings.y));
    help->addTouchEventListener([this](vm::Ref*, int phase) {
        if (!screens::isEnded(phase)) return;
        MosaroGameManager::playSoundEffect(kClick);
        addChild(ControlsHelp::create(vm::input::lastInputKind()), kControlsHelpZ);
    });
    addChild(help, 45);
    // Today's daily challenge of the chosen mode, left of the play button.
    vm::Node* play = layout_ ? layout_->findByName("btnplay") : nullptr;
    const vm::Vec2 playAt = play ? convertToNodeSpace(play->convertToWorldSpaceAR(vm::Vec2())) : vm::Vec2(w * 0.5f, 600);
    // Half the button's drawn width, with its own scale counted in: 200 units at scale 0.8 give
    // 80, which puts the daily button 80 + 60 = 140 left of the play button's position.
    const float playHalf = play ? play->getContentSize().width * play->getScaleX() * 0.5f : 80;
    // The callback goes through the play handler as a finished press, so a daily game gets the
    // same rule card, fade and stored mode as a normal one.
    screens::addDailyButton(this, playAt - vm::Vec2(playHalf + 60, 0),
                            [this] { enterBtnPlayGame(nullptr, vm::touchphase::kEnded); });
}

void MosaroMainMenuLayer::wireButtons() {
    using screens::wireButton;
    vm::Widget* middle = layout_ ? layout_->findByName("middle") : nullptr;
    vm::Widget* bottomRight = layout_ ? layout_->findByName("bottom_right") : nullptr;
    // Turns a member handler into a callable the buttons can hold, so each handler keeps the plain
    // sender and phase signature.
    auto bind = [this](void (MosaroMainMenuLayer::*handler)(vm::Ref*, int)) {
        return [this, handler](vm::Ref* sender, int phase) { (this->*handler)(sender, phase); };
    };
    wireButton(middle, "btnplay", bind(&MosaroMainMenuLayer::enterBtnPlayGame));
    classicButton_ = wireButton(middle, "btn_classic", bind(&MosaroMainMenuLayer::onBtnClassic));
    timeButton_ = wireButton(middle, "btn_time", bind(&MosaroMainMenuLayer::onBtnTime));
    bombButton_ = wireButton(middle, "btn_bomb", bind(&MosaroMainMenuLayer::onBtnBomb));
    hexButton_ = wireButton(middle, "btn_hexmode", bind(&MosaroMainMenuLayer::onBtnHex));
    tipImage_ = middle ? middle->findByName<vm::ImageView>("text_tips") : nullptr;
    wireButton(layout_, "btnguide", bind(&MosaroMainMenuLayer::onBtnGuide));
    wireButton(middle, "btnmodehelp", bind(&MosaroMainMenuLayer::onBtnModeHelp));
    soundButton_ = wireButton(bottomRight, "btnsound", bind(&MosaroMainMenuLayer::onBtnSound));
    musicButton_ = wireButton(bottomRight, "btnmusic", bind(&MosaroMainMenuLayer::onBtnMusic));
    leaderboardButton_ = wireButton(bottomRight, "btnleaderboard", bind(&MosaroMainMenuLayer::onBtnLeaderBoard));
    rateButton_ = wireButton(bottomRight, "btnrate", bind(&MosaroMainMenuLayer::onBtnChengjiu));
    // A build without a store page has nothing to rate on.
    if (rateButton_ && !screens::storepage::available()) rateButton_->setVisible(false);
    setButton_ = wireButton(bottomRight, "btnset", bind(&MosaroMainMenuLayer::onBtnHide));

    // Brings the pictures in line with the settings before the first press. The same pairs appear
    // in onBtnSound() and onBtnMusic(), so a changed picture must be changed there too.
    if (MosaroGameManager::SoundOn) screens::setButtonImages(soundButton_, "KS_button04.png", "KS_button04close.png");
    else screens::setButtonImages(soundButton_, "KS_button04close.png", "KS_button04.png");
    if (MosaroGameManager::MusicOn) screens::setButtonImages(musicButton_, "KS_button03.png", "KS_button03close.png");
    else screens::setButtonImages(musicButton_, "KS_button03close.png", "KS_button03.png");
}

// ---- modes ----

void MosaroMainMenuLayer::refreshModeImages(int mode) {
    const bool known = std::any_of(std::begin(kModeLooks), std::end(kModeLooks),
                                   [mode](const ModeLook& look) { return look.mode == mode; });
    if (!known) return;  // mode 2 (or a stray stored value) keeps the layout's images
    // Same order as kModeLooks, since one index reads both: buttons[2] goes with row 2, which is
    // mode 3 and not mode 2.
    vm::Button* buttons[] = {classicButton_, timeButton_, bombButton_, hexButton_};
    for (size_t i = 0; i < std::size(kModeLooks); ++i) {
        const ModeLook& look = kModeLooks[i];
        // The chosen button gets its highlighted picture first and the others their plain one, so
        // a single pass also clears the earlier choice.
        if (look.mode == mode) screens::setButtonImages(buttons[i], look.highlighted, look.plain);
        else screens::setButtonImages(buttons[i], look.plain, look.highlighted);
    }
    // The tip is used without a null check here and in showTip(); the test at the top of
    // selectMode() is what allows it.
    for (const ModeLook& look : kModeLooks)
        if (look.mode == mode) tipImage_->loadTexture(look.tip);
}

void MosaroMainMenuLayer::showTip(float holdSeconds) {
    // Ends the tip of an earlier choice. Without this, two quick taps would leave two sequences
    // driving the same opacity.
    tipImage_->stopAllActions();
    tipImage_->setVisible(true);
    tipImage_->setOpacity(0);
    // The tip ends at opacity 0 but stays visible as a node, so the next call has to start from a
    // known opacity.
    tipImage_->runAction(vm::Sequence::create(
        {vm::FadeIn::create(kTipFade), vm::Delay::create(holdSeconds), vm::FadeOut::create(kTipFade)}));
}

// Changes only what is drawn; the callers set eCurGameMode themselves, and init() passes in the
// value already held there.
void MosaroMainMenuLayer::selectMode(int mode, float tipSeconds) {
    // The mode looks change only when every mode button and the tip exist.
    if (!classicButton_ || !timeButton_ || !bombButton_ || !hexButton_ || !tipImage_) return;
    refreshModeImages(mode);
    showTip(tipSeconds);
}

// Like the other three mode handlers, it changes the mode in memory and redraws. The choice goes
// to the store in enterBtnPlayGame(), so choosing a mode without playing does not save it here.
void MosaroMainMenuLayer::onBtnClassic(vm::Ref*, int phase) {
    if (!screens::isEnded(phase)) return;
    MosaroGameManager::playSoundEffect(kClick);
    MosaroGameManager::eCurGameMode = 0;
    selectMode(0, kTipHoldOnChoice);
}

void MosaroMainMenuLayer::onBtnTime(vm::Ref*, int phase) {
    if (!screens::isEnded(phase)) return;
    MosaroGameManager::playSoundEffect(kClick);
    MosaroGameManager::eCurGameMode = 1;
    selectMode(1, kTipHoldOnChoice);
}

// bBombLayer is not touched by the choice; enterBtnPlayGame() sets it when the game starts.
void MosaroMainMenuLayer::onBtnBomb(vm::Ref*, int phase) {
    if (!screens::isEnded(phase)) return;
    MosaroGameManager::playSoundEffect(kClick);
    MosaroGameManager::eCurGameMode = 3;
    selectMode(3, kTipHoldOnChoice);
}

void MosaroMainMenuLayer::onBtnHex(vm::Ref*, int phase) {
    if (!screens::isEnded(phase)) return;
    MosaroGameManager::playSoundEffect(kClick);
    MosaroGameManager::eCurGameMode = 4;
    selectMode(4, kTipHoldOnChoice);
}

// The sender is unused, which lets the daily button call this with null.
void MosaroMainMenuLayer::enterBtnPlayGame(vm::Ref*, int phase) {
    if (!screens::isEnded(phase)) return;
    const int mode = MosaroGameManager::eCurGameMode;
    if (mode == 0 || mode == 1 || mode == 3) {
        // Set before the game screen is created: true for mode 3, and back to false for 0 and 1
        // after an earlier bomb game.
        MosaroGameManager::bBombLayer = (mode == 3);
        MosaroGameManager::playSoundEffect(kClick);
    }
    // Mode 2 opens no screen, yet its number is still stored at the end.
    if (mode != 2) {
        vm::Node* game = screens::createGameScreen(mode);
        // A mode's first game opens under the card with its rule.
        if (game && screens::modecards::showsOnFirstVisit(mode) && !screens::modecards::seen(mode)) {
            // Passing true makes the card pause the game it is added to. It does so a frame after
            // entering, once the whole game has entered.
            if (ModeCard* card = ModeCard::create(mode, true)) {
                game->addChild(card, screens::kDialogZ + 1);
                // One at a time: the card, then the tutorial (when the game opens with it).
                screens::holdTutorial(game, true);
                // ModeCard::dismiss() marks the card seen, resumes the game and removes the card
                // before it runs this, so the tutorial is let go only in a game that is moving
                // again.
                card->onDismissed = [game] { screens::holdTutorial(game, false); };
            }
        }
        screens::replaceWithFade(game);
    }
    vm::KeyValueStore::instance().setInt("curGameMode", mode);
}

void MosaroMainMenuLayer::onBtnModeHelp(vm::Ref*, int phase) {
    // modeCard_ is set while a card is up, so a second press cannot put another one over it.
    if (!screens::isEnded(phase) || modeCard_) return;
    MosaroGameManager::playSoundEffect(kClick);
    // Passing false leaves the menu unpaused and gives the card its "tap to close" line.
    modeCard_ = ModeCard::create(MosaroGameManager::eCurGameMode, false);
    if (!modeCard_) return;  // mode 2 has no card
    // Without this reset the test at the top would turn away every press after the first card.
    modeCard_->onDismissed = [this] { modeCard_ = nullptr; };
    addChild(modeCard_, kModeCardZ);
}

void MosaroMainMenuLayer::onBtnGuide(vm::Ref*, int phase) {
    if (!screens::isEnded(phase)) return;
    MosaroGameManager::playSoundEffect(kClick);
    MosaroGameManager::bBombLayer = false;
    // Both the stored value and the manager's state are reset before the game screen below is
    // created, so the screen starts from the reset state.
    vm::KeyValueStore::instance().setInt("guide", 0);
    MosaroGuideManager::getInstance()->resetGuide();
    // The tutorial game runs on the classic screen with the mode value 3.
    MosaroGameManager::eCurGameMode = 3;
    // The mode value set for the tutorial is not stored here, so "curGameMode" in the store keeps
    // the mode last started with the play button.
    screens::replaceWithFade(screens::createGameScreen(0));
}

// ---- settings panel ----

void MosaroMainMenuLayer::onBtnSound(vm::Ref*, int phase) {
    // Taken only at full opacity, so a press while the panel is folded away or still fading
    // changes nothing.
    if (!screens::isEnded(phase) || !fullyShown(soundButton_)) return;
    // The click is asked for before the switch flips, so it is played under the old setting.
    MosaroGameManager::playSoundEffect(kClick);
    const bool on = !MosaroGameManager::SoundOn;
    MosaroGameManager::SoundOn = on;
    // Effects are switched by volume alone, while onBtnMusic() pauses and resumes the track, which
    // lets the music go on from where it stopped.
    vm::AudioEngine::instance().setEffectsVolume(on ? 1.0f : 0.0f);
    storeSwitch("soundeffect", on);
    if (on) screens::setButtonImages(soundButton_, "KS_button04.png", "KS_button04close.png");
    else screens::setButtonImages(soundButton_, "KS_button04close.png", "KS_button04.png");
}

void MosaroMainMenuLayer::onBtnMusic(vm::Ref*, int phase) {
    if (!screens::isEnded(phase) || !fullyShown(musicButton_)) return;
    MosaroGameManager::playSoundEffect(kClick);
    const bool on = !MosaroGameManager::MusicOn;
    MosaroGameManager::MusicOn = on;
    if (on) vm::AudioEngine::instance().resumeBackgroundMusic();
    else vm::AudioEngine::instance().pauseBackgroundMusic();
    storeSwitch("soundmusic", on);
    if (on) screens::setButtonImages(musicButton_, "KS_button03.png", "KS_button03close.png");
    else screens::setButtonImages(musicButton_, "KS_button03close.png", "KS_button03.png");
}

void MosaroMainMenuLayer::onBtnLeaderBoard(vm::Ref*, int phase) {
    if (!screens::isEnded(phase) || !fullyShown(leaderboardButton_)) return;
    MosaroGameManager::playSoundEffect(kClick);
    MosaroGlobalPlatform::showLeaderboards();
}

void MosaroMainMenuLayer::onBtnChengjiu(vm::Ref*, int phase) {
    if (!screens::isEnded(phase)) return;
    MosaroGameManager::playSoundEffect(kClick);
    // The address is asked for only when there is a store page, even though wireButtons() already
    // hides the button without one.
    if (screens::storepage::available()) MosaroGlobalPlatform::openURL(screens::storepage::address());
}

void MosaroMainMenuLayer::onBtnChangeConsent(vm::Ref*, int phase) {
    if (!screens::isEnded(phase)) return;
    MosaroGameManager::playSoundEffect(kClick);
    // A hidden button means the choice is not on offer, so the platform is asked only while it can
    // be seen.
    if (consentButton_ && consentButton_->isVisible()) MosaroGlobalPlatform::changeConsentState();
}

void MosaroMainMenuLayer::hidePanel() {
    // Flips when the movement starts, not when it ends; onBtnHide() tells a moving panel from a
    // resting one by the opacities.
    panelShown_ = false;
    vm::LayoutActions::instance().play(kLayoutFile, "sethide");
}

void MosaroMainMenuLayer::onBtnHide(vm::Ref*, int phase) {
    if (!screens::isEnded(phase)) return;
    // The click sounds for each finished press, also for one that comes during a movement and
    // starts nothing.
    MosaroGameManager::playSoundEffect(kClick);
    // The opacities are driven by the panel's own movements: a press while
    // the panel is still moving starts nothing.
    if (panelShown_ && fullyShown(leaderboardButton_)) {
        // Folding in needs an open panel at rest. Just after "setshow" has started, panelShown_ is
        // true but the leaderboard button may be at opacity 100, so neither branch runs.
        hidePanel();
    } else if (!panelShown_ && musicButton_ && musicButton_->getOpacity() == 0) {
        // Folding out needs the music button back at exactly 0, the end of the fade; at 100 on the
        // way out, the press is dropped. A layout without that button never opens the panel.
        panelShown_ = true;
        vm::LayoutActions::instance().play(kLayoutFile, "setshow");
    }
}

void MosaroMainMenuLayer::showChangeConsentButton() {
    // Shows the button whatever bInEEA said when the menu was built, and does nothing if the
    // layout has no such button.
    if (consentButton_) consentButton_->setVisible(true);
}
