// The whole game around its modes, headless and with the real asset pack:
// launch, loading, menu, each mode with its screen, pause, back to the
// menu, game over and play again. Every scene change must destroy the
// screen it leaves.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/GameApplication.h"
#include "core/GameLayerHooks.h"
#include "core/GlobalEnv.h"
#include "engine/input/KeyboardDispatcher.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Widget.h"
#include "modes/SquareGameLayer.h"
#include "screens/MosaroLoadingLayer.h"
#include "screens/MosaroMainMenuLayer.h"
#include "screens/MosaroOverLayer.h"
#include "screens/ModeCard.h"
#include "screens/MosaroPauseLayer.h"
#include "tests/flow/FlowFixture.h"

// The host's advert event, exactly as the host's bridge class calls it.
extern "C" void Java_com_Zendal_Sdk_ZendalJavaBridge_callFunctionFullAdEvent(void* env, void* cls, int32_t code);

namespace {

struct ModeCase {
    int mode;
    const char* modeButton;
    const char* pauseButton;  // the game screen's pause button
};

const ModeCase kModes[] = {
    {0, "btn_classic", "btnreplay"},
    {1, "btn_time", "btnreplay"},
    {3, "btn_bomb", "btnreplay"},
    {4, "btn_hexmode", "btnreplay"},
};

class ScreenFlowTest : public screentest::FlowFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        vm::FileUtils::instance().setResourceRoots({testsupport::sourceDir() + "/assets/pack"});
        log_ = std::make_unique<testsupport::LogCapture>();
    }
    void TearDown() override {
        log_.reset();
        ScreenFixture::TearDown();
    }

    vm::Widget* layoutOf(vm::Node* layer) {
        for (vm::Node* child : layer->getChildren())
            if (auto* w = dynamic_cast<vm::Widget*>(child)) return w;
        return nullptr;
    }
    template <class T>
    T* childOf(vm::Node* layer) {
        for (vm::Node* child : layer->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }
    // Whether only `watch` still holds the screen it points to.
    static bool destroyedButForUs(const vm::RefPtr<vm::Node>& watch) {
        return watch->getParent() == nullptr && watch->getReferenceCount() == 1;
    }
    void expectOnlyMissingAssetWarnings() {
        for (const std::string& w : log_->warnings())
            EXPECT_NE(w.find("missing"), std::string::npos) << w;
    }

    MosaroMainMenuLayer* launchToMenu() {
        velmoraNativeStart()->applicationDidFinishLaunching();
        vm::RefPtr<vm::Node> loading(screen());
        EXPECT_NE(dynamic_cast<MosaroLoadingLayer*>(loading.get()), nullptr);
        waitForLoading();
        auto* menu = dynamic_cast<MosaroMainMenuLayer*>(screen());
        EXPECT_NE(menu, nullptr);
        EXPECT_TRUE(destroyedButForUs(loading));
        return menu;
    }

    std::unique_ptr<testsupport::LogCapture> log_;
};

TEST_F(ScreenFlowTest, LaunchLoadingMenuEachModePauseMenuGameOverPlayAgain) {
    // A player who has been through the tutorial (its own flow is below).
    vm::KeyValueStore::instance().setInt("guide", 1);
    MosaroMainMenuLayer* menu = launchToMenu();
    ASSERT_NE(menu, nullptr);
    for (const ModeCase& m : kModes) {
        SCOPED_TRACE(m.modeButton);

        // Menu: choose the mode, play.
        vm::RefPtr<vm::Node> oldMenu(menu);
        tapButton(menu->getLayout(), m.modeButton);
        tapButton(menu->getLayout(), "btnplay");
        EXPECT_EQ(vm::KeyValueStore::instance().getInt("curGameMode", -1), m.mode);
        step();
        EXPECT_TRUE(isFading());
        vm::Node* game = screen();
        ASSERT_NE(dynamic_cast<IDialogOwner*>(game), nullptr);
        EXPECT_TRUE(destroyedButForUs(oldMenu));
        oldMenu.reset();

        // A mode's first game opens under its rule card; a tap takes it away.
        stepSeconds(1.0f);
        auto* card = childOf<ModeCard>(game);
        EXPECT_EQ(card != nullptr, m.mode != 0);
        if (card) {
            tap(vm::Vec2(360, 640));
            step();
            EXPECT_EQ(childOf<ModeCard>(game), nullptr);
        }

        // Pause, then home.
        tapButton(layoutOf(game), m.pauseButton);
        auto* pause = childOf<MosaroPauseLayer>(game);
        ASSERT_NE(pause, nullptr);
        vm::RefPtr<vm::Node> oldGame(game);
        tapButton(pause->getLayout(), "btnhome");
        menu = dynamic_cast<MosaroMainMenuLayer*>(screen());
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(destroyedButForUs(oldGame));
        oldGame.reset();

        // Play again from the menu, end the game, play again from the game-over screen.
        tapButton(menu->getLayout(), "btnplay");
        game = screen();
        ASSERT_NE(dynamic_cast<IGameLayerHooks*>(game), nullptr);
        MosaroGameManager::TotalScore = 120;
        MosaroGameManager::bNewRecord = false;
        dynamic_cast<IGameLayerHooks*>(game)->showGameOverLayer();
        stepSeconds(0.5f);
        auto* over = childOf<MosaroOverLayer>(game);
        ASSERT_NE(over, nullptr);
        stepSeconds(0.5f);
        EXPECT_EQ(over->getShownScore(), 120);
        vm::RefPtr<vm::Node> oldOver(over);
        tapButton(over->getLayout(), "btnreplay");
        EXPECT_TRUE(destroyedButForUs(oldOver));
        EXPECT_EQ(screen(), game);  // the same game screen, with a fresh game

        // Home through the pause dialog once more, for the next mode.
        tapButton(layoutOf(game), m.pauseButton);
        pause = childOf<MosaroPauseLayer>(game);
        ASSERT_NE(pause, nullptr);
        tapButton(pause->getLayout(), "btnhome");
        menu = dynamic_cast<MosaroMainMenuLayer*>(screen());
        ASSERT_NE(menu, nullptr);
    }
    EXPECT_EQ(gEnv->hexLayer.get(), nullptr);
    EXPECT_EQ(gEnv->comboLayer.get(), nullptr);
    EXPECT_EQ(gEnv->rotateLayer.get(), nullptr);
    EXPECT_EQ(gEnv->bombLayer.get(), nullptr);
    expectOnlyMissingAssetWarnings();
}

TEST_F(ScreenFlowTest, TutorialGameEndsAfterAnAdvertWithItsGameOverScreenAndPlaysAgain) {
    MosaroMainMenuLayer* menu = launchToMenu();
    ASSERT_NE(menu, nullptr);
    vm::RefPtr<vm::Node> oldMenu(menu);
    tapButton(menu->getLayout(), "btnguide");
    vm::Node* game = screen();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game, gEnv->comboLayer.node());
    EXPECT_EQ(MosaroGameManager::eCurGameMode, 3);
    EXPECT_TRUE(destroyedButForUs(oldMenu));
    oldMenu.reset();

    // The game ends behind a full-screen advert; the host reports it closed.
    stepSeconds(1.0f);
    MosaroGameManager::TotalScore = 90;
    MosaroGameManager::bNewRecord = false;
    ASSERT_NE(gEnv->comboLayer.as<SquareGameLayer>(), nullptr);
    gEnv->comboLayer.as<SquareGameLayer>()->turns().awaitAdvert();
    Java_com_Zendal_Sdk_ZendalJavaBridge_callFunctionFullAdEvent(nullptr, nullptr, 1);
    stepSeconds(0.5f);
    auto* over = childOf<MosaroOverLayer>(game);
    ASSERT_NE(over, nullptr);
    stepSeconds(0.5f);
    vm::RefPtr<vm::Node> oldOver(over);
    tapButton(over->getLayout(), "btnreplay");
    EXPECT_TRUE(destroyedButForUs(oldOver));
    EXPECT_EQ(screen(), game);

    // Home from the game-over screen of the next game, by the back key.
    MosaroGameManager::TotalScore = 10;
    dynamic_cast<IGameLayerHooks*>(game)->showGameOverLayer();
    stepSeconds(0.5f);
    ASSERT_NE(childOf<MosaroOverLayer>(game), nullptr);
    vm::RefPtr<vm::Node> oldGame(game);
    vm::Director::getInstance()->getKeyboardDispatcher().keyReleased(vm::keycode::kBack);
    EXPECT_NE(dynamic_cast<MosaroMainMenuLayer*>(screen()), nullptr);
    EXPECT_TRUE(destroyedButForUs(oldGame));
    oldGame.reset();
    EXPECT_EQ(gEnv->comboLayer.get(), nullptr);
    expectOnlyMissingAssetWarnings();
}

}  // namespace
