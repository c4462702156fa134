#include "screens/MosaroPauseLayer.h"

#include <string>

#include "core/GameRecorder.h"
#include "core/GameLayerHooks.h"
#include "core/MosaroGameManager.h"
#include "core/platform/MosaroGlobalPlatform.h"
#include "engine/input/FocusNavigator.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/SubtreePause.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutActions.h"
#include "engine/ui/LayoutReader.h"
#include "screens/CommonSure.h"
#include "screens/DialogOwnerKinds.h"
#include "screens/DialogParts.h"
#include "screens/Lettering.h"
#include "screens/SceneChange.h"

namespace {
constexpr const char* kLayoutFile = "pause.json";
constexpr int kConfirmZ = 100;  // the restart question over the dialog's own layout
}

MosaroPauseLayer* MosaroPauseLayer::create() { return vm::makeObject<MosaroPauseLayer>(); }

bool MosaroPauseLayer::init() { return vm::Layer::init(); }

MosaroPauseLayer::~MosaroPauseLayer() = default;

void MosaroPauseLayer::onEnter() {
    vm::Layer::onEnter();
    InitMenu();
}

void MosaroPauseLayer::onExit() {
    // Taken away by any other path, the dialog still lets the game go on
    // (a game that is leaving the scene stays held).
    releaseGame();
    vm::LayoutActions::instance().releaseActions(kLayoutFile);
    vm::Layer::onExit();
}

void MosaroPauseLayer::InitMenu() {
    if (!menuBuilt_) {
        menuBuilt_ = true;
        mask_ = screens::addDimmingMask(this, "layermask45.png", 30, false);
        screens::swallowAllTouches(this);
        screens::onBackKey(this, [this] { resume(); });
        // The game stands still under its dialog: its timed steps, effects
        // and animations go on when the dialog closes.
        frozenGame_ = getParent();
        vm::pauseSubtree(frozenGame_, this);
        vm::Director::getInstance()->getFocusNavigator().addScope(this, "btnplay");  // resume first
    }
    LoadLayout();
    // Without its layout the dialog has no buttons and would hold the game
    // forever: it resumes the game at once instead (on the next frame, as
    // the dialog is still being entered).
    if (!layout_) runAction(vm::CallFunction::create([this] { resume(); }));
}

void MosaroPauseLayer::LoadLayout() {
    if (mask_) mask_->setVisible(true);
    if (layout_) return;
    layout_ = vm::LayoutReader::createFromFile(kLayoutFile);
    if (!layout_) return;
    const vm::Size size = screens::screenFrameOf(this);
    layout_->setPosition(size.width * 0.5f, size.height * 0.5f);
    addChild(layout_, 40);

    auto bind = [this](void (MosaroPauseLayer::*handler)(vm::Ref*, int)) {
        return [this, handler](vm::Ref* sender, int phase) { (this->*handler)(sender, phase); };
    };
    screens::wireButton(layout_, "btnplay", bind(&MosaroPauseLayer::onBtnClose));
    screens::wireButton(layout_, "btnshare", bind(&MosaroPauseLayer::onBtnRestart));
    screens::wireButton(layout_, "btnhome", bind(&MosaroPauseLayer::onBtnLeaveGame));
    screens::wireButton(layout_, "btnreplay", bind(&MosaroPauseLayer::onBtnLeaderboard));
    musicButton_ = screens::wireButton(layout_, "btnmusic", bind(&MosaroPauseLayer::onBtnMusic));
    soundButton_ = screens::wireButton(layout_, "btnsound", bind(&MosaroPauseLayer::onBtnSound));
    updateSwitchImages();
}

void MosaroPauseLayer::updateSwitchImages() {
    if (MosaroGameManager::MusicOn) screens::setButtonImages(musicButton_, "music_1_1.png", "music_1_2.png");
    else screens::setButtonImages(musicButton_, "music_2_1.png", "music_2_2.png");
    if (MosaroGameManager::SoundOn) screens::setButtonImages(soundButton_, "sound_1_1.png", "sound_1_2.png");
    else screens::setButtonImages(soundButton_, "sound_2_1.png", "sound_2_2.png");
}

void MosaroPauseLayer::releaseGame() {
    if (!frozenGame_) return;
    vm::resumeSubtree(frozenGame_, this);
    frozenGame_ = nullptr;
}

void MosaroPauseLayer::resume() {
    gamerecord::resumed();
    if (mask_) mask_->setVisible(false);
    releaseGame();
    if (IDialogOwner* owner = liveOwner()) owner->onPauseDialogClosed();
    removeFromParent();
}

void MosaroPauseLayer::onBtnClose(vm::Ref*, int phase) {
    if (screens::isEnded(phase)) resume();
}

void MosaroPauseLayer::onBtnRestart(vm::Ref* sender, int phase) {
    if (!screens::isEnded(phase)) return;
    IDialogOwner* owner = liveOwner();
    const auto* game = dynamic_cast<const IGameLayerHooks*>(owner);
    if (game && game->currentScore() > 0) {
        for (vm::Node* child : getChildren())
            if (dynamic_cast<CommonSure*>(child)) return;  // already asking
        if (CommonSure* sure = CommonSure::create()) {
            sure->InitMenu(0);
            const std::string points = std::to_string(game->currentScore());
            sure->ask("txt_restart_title.png",
                      screens::inPlayersLanguage("Your " + points + " points will be lost.", "当前 " + points + " 分将会丢失。"),
                      screens::inPlayersLanguage("Restart", "重来"), screens::inPlayersLanguage("Go on", "继续"));
            sure->RegisterSureCallBack(this, &MosaroPauseLayer::onRestartConfirmed);
            sure->RegisterCancelCallBack(this, &MosaroPauseLayer::onRestartDeclined);
            addChild(sure, kConfirmZ);
            return;
        }
    }
    onRestartConfirmed(sender, phase);
}

void MosaroPauseLayer::onRestartConfirmed(vm::Ref*, int phase) {
    if (!screens::isEnded(phase)) return;
    // The game leaves its paused state (and its mask) before the new game
    // starts, so the fresh game is not born paused.
    releaseGame();
    if (IDialogOwner* owner = liveOwner()) {
        owner->onPauseDialogClosed();
        owner->restart();
    }
    removeFromParent();
}

void MosaroPauseLayer::onBtnLeaveGame(vm::Ref*, int phase) {
    if (!screens::isEnded(phase)) return;
    // The game was saved when the dialog opened.
    screens::goToMainMenu();
}

void MosaroPauseLayer::onBtnLeaderboard(vm::Ref*, int phase) {
    if (!screens::isEnded(phase)) return;
    resume();
    MosaroGlobalPlatform::showLeaderboards();
}

// The two switches last for this run only; the menu's buttons store them.
void MosaroPauseLayer::onBtnMusic(vm::Ref*, int phase) {
    if (!screens::isEnded(phase)) return;
    MosaroGameManager::MusicOn = !MosaroGameManager::MusicOn;
    if (MosaroGameManager::MusicOn) vm::AudioEngine::instance().resumeBackgroundMusic();
    else vm::AudioEngine::instance().pauseBackgroundMusic();
    updateSwitchImages();
}

void MosaroPauseLayer::onBtnSound(vm::Ref*, int phase) {
    if (!screens::isEnded(phase)) return;
    MosaroGameManager::SoundOn = !MosaroGameManager::SoundOn;
    vm::AudioEngine::instance().setEffectsVolume(MosaroGameManager::SoundOn ? 1.0f : 0.0f);
    updateSwitchImages();
}
