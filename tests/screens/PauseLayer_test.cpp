// The pause dialog: resume, play again, home, leaderboards, and the two
// switches that last for this run only.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"

#include "core/GameLayerHooks.h"

#include "screens/CommonSure.h"

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/store/KeyValueStore.h"
#include "screens/MosaroMainMenuLayer.h"
#include "screens/MosaroPauseLayer.h"
#include "tests/screens/ScreenFixture.h"

namespace {

using screentest::RecordingOwner;
using screentest::ScreenFixture;
// Opens the pause dialog over a plain layer that stands for the game and checks each way out of
// it. The recording owner keeps its calls in order, so a test sees whether the game was released
// and restarted, and in which sequence. The fixture holds its own reference to the dialog, so that
// it can still be examined after it has removed itself. The two switches change the running game's
// flags and the audio, while the stored settings keep their values.
constexpr int kEnded = vm::touchphase::kEnded;

class PauseLayerTest : public ScreenFixture {
protected:
    MosaroPauseLayer* openPause(IDialogOwner* owner, int kind) {
        game_ = vm::Layer::create();
        runInScene(game_);
        pause_ = MosaroPauseLayer::create();
        // The owner is set before the dialog joins the scene, so it is already known when the
        // first frame runs.
        pause_->setOwner(owner, kind);
        pause_->setPosition(0, 0);
        game_->addChild(pause_.get(), 1000);
        step();
        return pause_.get();
    }
    // Compares with the current game layer. pause_ keeps the dialog alive, so its parent may be
    // asked after it has closed.
    bool dialogOpen() const { return pause_->getParent() == game_; }

    vm::Layer* game_ = nullptr;
    vm::RefPtr<MosaroPauseLayer> pause_;  // kept, to look at it after it closed
    RecordingOwner owner_;
};

TEST_F(PauseLayerTest, OpensCentredWithItsMaskShownAndSwitchImagesBySettings) {
    // Set before the dialog opens, because the images are read right after opening, without a
    // press on the switch.
    MosaroGameManager::MusicOn = false;
    openPause(&owner_, 0);
    ASSERT_NE(pause_->getLayout(), nullptr);
    EXPECT_EQ(pause_->getLayout()->getPosition(), vm::Vec2(360, 640));
    auto* music = pause_->getLayout()->findByName<vm::Button>("btnmusic");
    auto* sound = pause_->getLayout()->findByName<vm::Button>("btnsound");
    // In the image names the first number is the state, 1 for on and 2 for off, and the second is
    // 1 for normal and 2 for pressed. So music, which is off, shows 2_1 and sound, which is on,
    // shows 1_1.
    EXPECT_EQ(music->getNormalImage(), "music_2_1.png");
    EXPECT_EQ(music->getPressedImage(), "music_2_2.png");
    EXPECT_EQ(sound->getNormalImage(), "sound_1_1.png");
    EXPECT_EQ(sound->getDisabledImage(), "");
}

TEST_F(PauseLayerTest, ResumeAndLeaderboardCloseTheDialogAndReleaseTheGame) {
    for (bool leaderboard : {false, true}) {
        RecordingOwner owner;
        openPause(&owner, 1);
        hostCalls.clear();
        // "btnreplay" is the leaderboard button in this layout and "btnplay" resumes. Both close
        // the dialog and release the game.
        tapButton(pause_->getLayout(), leaderboard ? "btnreplay" : "btnplay");
        EXPECT_EQ(owner.calls, std::vector<std::string>{"closed"});
        EXPECT_FALSE(dialogOpen());
        EXPECT_EQ(hostCallCount("showLeaderboards"), leaderboard ? 1 : 0);
    }
}

TEST_F(PauseLayerTest, PlayAgainLeavesThePauseBeforeTheFreshGame) {
    for (int kind : {0, 1, 3, 4, 2, 7}) {
        RecordingOwner owner;
        openPause(&owner, kind);
        pause_->onBtnRestart(nullptr, kEnded);
        const bool known = kind != 2 && kind != 7;
        // The order counts: "closed" has to come before "restart", or the fresh game would begin
        // inside the old pause. Kinds 2 and 7 cause neither call, though the dialog goes away as
        // well.
        const std::vector<std::string> expected =
            known ? std::vector<std::string>{"closed", "restart"} : std::vector<std::string>{};
        EXPECT_EQ(owner.calls, expected) << kind;
        EXPECT_FALSE(dialogOpen()) << kind;
    }
    openPause(nullptr, 0);  // no owner: only the dialog goes
    pause_->onBtnRestart(nullptr, kEnded);
    EXPECT_FALSE(dialogOpen());
}

// A game with points is thrown away only when the player says so, once; a
// game without points restarts at once.
TEST_F(PauseLayerTest, PlayAgainAsksOnceWhenTheGameHasPoints) {
    struct ScoringOwner : RecordingOwner, IGameLayerHooks {
        int score = 0;
        int currentScore() const override { return score; }
        bool isGameOver() const override { return false; }
        void saveMatrixData() override {}
        void showGameOverLayer() override {}
        bool takeAdvertWait() override { return false; }
    };
    auto question = [this]() -> CommonSure* {
        for (vm::Node* child : pause_->getChildren())
            if (auto* sure = dynamic_cast<CommonSure*>(child)) return sure;
        return nullptr;
    };
    {
        ScoringOwner fresh;
        openPause(&fresh, 0);
        pause_->onBtnRestart(nullptr, kEnded);
        EXPECT_EQ(fresh.calls, (std::vector<std::string>{"closed", "restart"})) << "nothing to lose: at once";
    }
    ScoringOwner played;
    played.score = 120;
    openPause(&played, 0);
    pause_->onBtnRestart(nullptr, kEnded);
    pause_->onBtnRestart(nullptr, kEnded);  // a second press asks no second time
    EXPECT_TRUE(played.calls.empty());
    ASSERT_NE(question(), nullptr);
    int asking = 0;
    for (vm::Node* child : pause_->getChildren()) asking += dynamic_cast<CommonSure*>(child) != nullptr;
    EXPECT_EQ(asking, 1);
    if (auto* words = question()->getLayout() ? question()->getLayout()->findByName<vm::Text>("textexp") : nullptr) {
        EXPECT_NE(words->getString().find("120"), std::string::npos) << words->getString();
    }
    question()->onNo(nullptr, kEnded);  // "go on": the game and the dialog stay
    step();
    EXPECT_TRUE(played.calls.empty());
    EXPECT_TRUE(dialogOpen());
    EXPECT_EQ(question(), nullptr);
    pause_->onBtnRestart(nullptr, kEnded);
    ASSERT_NE(question(), nullptr);
    question()->onSure(nullptr, kEnded);
    EXPECT_EQ(played.calls, (std::vector<std::string>{"closed", "restart"}));
    EXPECT_FALSE(dialogOpen());
}

TEST_F(PauseLayerTest, HomeFadesToANewMenuAndDestroysTheGame) {
    openPause(&owner_, 0);
    // A second reference, so the layer can still be examined once its scene is gone. If the count
    // then falls to 1, nothing else holds on to the game.
    vm::RefPtr<vm::Layer> watch(game_);
    tapButton(pause_->getLayout(), "btnhome");
    step();
    EXPECT_TRUE(isFading());
    EXPECT_NE(screenOf<MosaroMainMenuLayer>(settledScene()), nullptr);
    EXPECT_EQ(watch->getParent(), nullptr);
    EXPECT_EQ(watch->getReferenceCount(), 1u);  // only this test still holds it
    // Leaving for the menu does not tell the owner "closed", so the game is not resumed on its way
    // out.
    EXPECT_TRUE(owner_.calls.empty());
}

TEST_F(PauseLayerTest, HandlersIgnorePressesThatDidNotEnd) {
    openPause(&owner_, 0);
    hostCalls.clear();
    pressWithoutEnding<MosaroPauseLayer>(pause_.get(), {
         std::mem_fn(&MosaroPauseLayer::onBtnClose),
         std::mem_fn(&MosaroPauseLayer::onBtnRestart),
         std::mem_fn(&MosaroPauseLayer::onBtnLeaveGame),
         std::mem_fn(&MosaroPauseLayer::onBtnLeaderboard),
         std::mem_fn(&MosaroPauseLayer::onBtnMusic),
         std::mem_fn(&MosaroPauseLayer::onBtnSound),
    });
    EXPECT_TRUE(owner_.calls.empty());
    EXPECT_TRUE(hostCalls.empty());
    // Both flags still on: a press that has not ended flips neither switch.
    EXPECT_TRUE(MosaroGameManager::SoundOn && MosaroGameManager::MusicOn);
    EXPECT_TRUE(dialogOpen());
    EXPECT_TRUE(sceneUnchanged());
}

TEST_F(PauseLayerTest, SwitchesChangeThisRunOnlyAndTheStoredSettingsReturnAfterARestart) {
    vm::KeyValueStore::instance().setInt("soundeffect", 1);
    vm::KeyValueStore::instance().setInt("soundmusic", 1);
    vm::KeyValueStore::instance().flush();
    // Music has to be playing first, so that the switch has something to pause.
    MosaroGameManager::playMusic("beijyinyinxiao.mp3", true);
    openPause(&owner_, 0);
    audio().clearCalls();

    pause_->onBtnMusic(nullptr, kEnded);
    pause_->onBtnSound(nullptr, kEnded);
    EXPECT_FALSE(MosaroGameManager::MusicOn);
    EXPECT_FALSE(MosaroGameManager::SoundOn);
    EXPECT_TRUE(audio().musicPaused());
    EXPECT_EQ(audio().effectsVolume(), 0.0f);
    EXPECT_TRUE(audio().playedEffects().empty());  // no click sounds
    EXPECT_EQ(pause_->getLayout()->findByName<vm::Button>("btnmusic")->getNormalImage(), "music_2_1.png");
    EXPECT_EQ(pause_->getLayout()->findByName<vm::Button>("btnsound")->getNormalImage(), "sound_2_1.png");
    // The store still holds 1 for both, although the flags of the running game are now off.
    EXPECT_EQ(vm::KeyValueStore::instance().getInt("soundeffect", -1), 1);
    EXPECT_EQ(vm::KeyValueStore::instance().getInt("soundmusic", -1), 1);

    // The next launch reads the store again.
    vm::KeyValueStore::instance().close();
    // Opened again on the same folder, so initGame reads what was saved there and turns both flags
    // back on.
    vm::KeyValueStore::instance().open(dataDir());
    MosaroGameManager::getInstance()->initGame();
    EXPECT_TRUE(MosaroGameManager::SoundOn);
    EXPECT_TRUE(MosaroGameManager::MusicOn);
}

TEST_F(PauseLayerTest, SwitchingTwiceRestoresBoth) {
    openPause(&owner_, 4);
    // Two presses on each switch lead back to the starting state: off in the first pass, on again
    // in the second, with the effects volume back at 1.
    for (int i = 0; i < 2; ++i) {
        pause_->onBtnMusic(nullptr, kEnded);
        pause_->onBtnSound(nullptr, kEnded);
    }
    EXPECT_TRUE(MosaroGameManager::MusicOn && MosaroGameManager::SoundOn);
    EXPECT_EQ(audio().effectsVolume(), 1.0f);
    EXPECT_EQ(pause_->getLayout()->findByName<vm::Button>("btnsound")->getNormalImage(), "sound_1_1.png");
}

TEST_F(PauseLayerTest, ClaimsEveryTouchWhileOpen) {
    int below = 0;
    openPause(&owner_, 0);
    vm::TouchListener* listener = vm::TouchListener::create();
    // Counts and claims the touches that reach the game layer below the dialog.
    listener->onTouchBegan = [&below](vm::Touch*, vm::TouchEvent*) { return ++below, true; };
    vm::Director::getInstance()->getTouchDispatcher().addListener(listener, game_);
    tap({20, 20});
    EXPECT_EQ(below, 0);
    pause_->onBtnClose(nullptr, kEnded);
    // The same tap once more, now with the dialog closed. The count of 1 proves that the listener
    // works and that the 0 before was the dialog's doing.
    tap({20, 20});
    EXPECT_EQ(below, 1);
}

}  // namespace
