// Screens whose layout file is missing: a warning names the file, nothing
// crashes, and no dialog is left holding the game's touches.
#include <gtest/gtest.h>

#include "core/GlobalEnv.h"
#include "engine/scene/Layer.h"
#include "screens/MosaroMainMenuLayer.h"
#include "screens/MosaroOverLayer.h"
#include "screens/MosaroPauseLayer.h"
#include "tests/screens/ScreenFixture.h"

namespace {

using screentest::RecordingOwner;

// Runs the pause dialog, the game-over screen and the menu with an empty folder as resource root,
// so that looking up a layout finds nothing. The two dialogs are added over a plain layer and must
// have removed themselves two frames later. The menu has to stay open without its layout and still
// start a game.
class MissingLayoutsTest : public screentest::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // Replaces the roots set before, so it follows the base SetUp and comes before a screen is
        // created.
        vm::FileUtils::instance().setResourceRoots({empty_.path()});
        game_ = vm::Layer::create();
        runInScene(game_);
    }
    testsupport::TempDir empty_;
    vm::Layer* game_ = nullptr;
};

TEST_F(MissingLayoutsTest, PauseDialogWithoutItsLayoutResumesTheGame) {
    testsupport::LogCapture log;
    RecordingOwner owner;
    MosaroPauseLayer* pause = MosaroPauseLayer::create();
    pause->setOwner(&owner, 0);
    game_->addChild(pause, 1000);
    step(2);
    EXPECT_EQ(game_->getChildrenCount(), 0u);
    // Exactly one "closed" call: it is how the owner learns that it may go on.
    EXPECT_EQ(owner.calls, std::vector<std::string>{"closed"});
    EXPECT_EQ(log.countContaining("pause.json"), 1u);
}

TEST_F(MissingLayoutsTest, GameOverScreenWithoutItsLayoutStepsAside) {
    testsupport::LogCapture log;
    MosaroGameManager::TotalScore = 7000;
    game_->addChild(MosaroOverLayer::create(), 1000);
    step(2);
    EXPECT_EQ(game_->getChildrenCount(), 0u);
    EXPECT_EQ(log.countContaining("over.json"), 1u);
}

TEST_F(MissingLayoutsTest, MenuWithoutItsLayoutStillOpensAndPlays) {
    MosaroMainMenuLayer* menu = MosaroMainMenuLayer::create();
    ASSERT_NE(menu, nullptr);
    runInScene(menu);
    EXPECT_EQ(menu->getLayout(), nullptr);
    tap({360, 640});
    EXPECT_EQ(menu->getLiveRipples(), 0);  // no ripple pictures: none counted
    // Called directly, since without a layout there is no play button to tap.
    menu->enterBtnPlayGame(nullptr, vm::touchphase::kEnded);
    settledScene();
    EXPECT_NE(gEnv->comboLayer.get(), nullptr);
}

}  // namespace
