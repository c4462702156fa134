// The tutorial on the classic game screen, with injected touches: a fresh
// install plays both steps and goes on to a normal game; refused and
// accepted drops; touches that do not start on the guided piece; leaving
// between the steps; the menu's tutorial button; skipping.
#include <filesystem>
#include <string>

#include "modes/MosaroRotateLayer.h"
#include "screens/MosaroMainMenuLayer.h"
#include "engine/ui/Button.h"
#include "tests/tutorial/GuideGameFixture.h"

namespace guidetest {
namespace {

class GuideOnClassicTest : public GuideGameTest {};

constexpr int kMiddle = 1;

TEST_F(GuideOnClassicTest, FreshInstallPlaysBothStepsThenANormalGameOnClassicAndRotateScreens) {
    struct Case {
        const char* screen;
        int mode;
        SquareGameLayer* (*make)();
    } cases[] = {
        {"classic", 0, [] { return static_cast<SquareGameLayer*>(MosaroComboLayer::create()); }},
        {"rotate", 1, [] { return static_cast<SquareGameLayer*>(MosaroRotateLayer::create()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // A fresh install: no "guide" key, nothing done.
        const std::string store = dataDir() + "/" + c.screen;
        std::filesystem::create_directories(store);
        ASSERT_TRUE(vm::KeyValueStore::instance().open(store));
        MosaroGuideManager::getInstance()->resetGuide();
        MosaroGameManager::clearRecordsInMemory();
        MosaroGameManager::eCurGameMode = c.mode;
        SquareGameLayer* layer = c.make();
        ASSERT_NE(layer, nullptr);
        runInScene(layer);
        GuideLayer* overlay = overlayOf(layer);
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getParent(), layer);
        EXPECT_EQ(overlay->getLocalZOrder(), 1000);
        EXPECT_EQ(overlay->getOwner(), static_cast<IGuideOwner*>(layer));
        EXPECT_EQ(overlay->currentStep(), &stepNo(0));
        EXPECT_EQ(boardColors(layer), stepColors(stepNo(0)));
        ASSERT_EQ(layer->pendingNodes.size(), 3u);
        EXPECT_EQ(layer->pendingNodes[0]->tile->group, 4);
        EXPECT_EQ(layer->pendingNodes[1]->tile->group, 4);
        EXPECT_EQ(overlay->cutOuts().size(), 5u);

        // Step 1: the vertical bar of five into the gap; rows 5 to 9 clear.
        dropPiece(layer, kMiddle, 5, 5);
        EXPECT_TRUE(stepNo(0).done);
        EXPECT_FALSE(overlay->isForwarding());
        EXPECT_TRUE(overlay->highlights().empty());
        ASSERT_TRUE(stepUntil([&] { return overlay->currentStep() == &stepNo(1); }));
        EXPECT_EQ(boardColors(layer), stepColors(stepNo(1)));
        EXPECT_TRUE(overlay->isForwarding());
        EXPECT_EQ(layer->pendingNodes[1]->tile->group, 6);

        // Step 2: the square into the hole; two rows and two columns clear.
        dropPiece(layer, kMiddle, 4, 5);
        EXPECT_TRUE(stepNo(1).done);
        ASSERT_TRUE(stepUntil([&] { return layer->guideNode == nullptr; }));
        EXPECT_EQ(layer->guideLayer, nullptr);
        EXPECT_EQ(vm::KeyValueStore::instance().getInt("guide", -1), 1);
        // A new game: empty board, a full tray, touches go straight to the screen.
        EXPECT_EQ(filledCount(layer), 0);
        step(40);
        EXPECT_EQ(layer->pendingNodes.size(), 3u);
        dropPiece(layer, kMiddle, 0, 5);
        step(2);
        EXPECT_GT(filledCount(layer), 0);
        runInScene(vm::Node::create());
    }
}

TEST_F(GuideOnClassicTest, DropCoveringFourTargetsAndOneOtherCellIsRefusedThoughItFits) {
    MosaroComboLayer* layer = openClassic();
    GuideLayer* overlay = overlayOf(layer);
    ASSERT_NE(overlay, nullptr);
    MosaroPendingNode* bar = layer->pendingNodes[kMiddle];
    // Rows 4 to 8 of column 5 are all empty, so the bar fits there.
    ASSERT_TRUE(bar->matchTileByRowAndCol(layer, 4, 5));
    layer->resetTipsTiles();
    dropPiece(layer, kMiddle, 4, 5);
    step(20);
    EXPECT_EQ(boardColors(layer), stepColors(stepNo(0)));
    EXPECT_EQ(layer->pendingNodes[kMiddle], bar);
    EXPECT_EQ(layer->selectedNode, nullptr);
    EXPECT_FALSE(stepNo(0).done);
    EXPECT_TRUE(overlay->isForwarding());
    EXPECT_FALSE(overlay->hand()->isVisible());
    EXPECT_EQ(overlay->cutOuts().size(), 5u);
    // The player may drag again, and the right drop is taken.
    dropPiece(layer, kMiddle, 5, 5);
    EXPECT_TRUE(stepNo(0).done);
}

TEST_F(GuideOnClassicTest, TouchesOffTheGuidedPieceReachNothingAndSkipStartsANormalGame) {
    MosaroComboLayer* layer = openClassic();
    vm::RefPtr<GuideLayer> overlay(overlayOf(layer));
    ASSERT_NE(overlay.get(), nullptr);
    const int ripples = layer->rippleCount;
    for (vm::Vec2 p : {layer->getPointByRowCol(2, 2), layer->slotCentre(0), layer->slotCentre(2)}) {
        touchBegan(p);
        step();
        EXPECT_EQ(layer->selectedNode, nullptr);
        touchEnded(p);
        step();
    }
    EXPECT_EQ(layer->rippleCount, ripples);
    // The game's own back button lies under the dimming too (its pause
    // button lies under the skip button).
    vm::Scene* scene = layer->getScene();
    vm::Widget* back = findWidget(layer, "btnprev");
    ASSERT_NE(back, nullptr);
    tap(centreOf(back));
    stepSeconds(1.0f);
    EXPECT_EQ(vm::Director::getInstance()->getRunningScene(), scene);
    EXPECT_TRUE(overlay->hand()->isVisible());

    tap(skipPoint(overlay.get()));
    EXPECT_EQ(layer->guideNode, nullptr);
    EXPECT_EQ(overlay->getParent(), nullptr);
    EXPECT_EQ(vm::KeyValueStore::instance().getInt("guide", -1), 1);
    EXPECT_EQ(filledCount(layer), 0);
    step(40);
    dropPiece(layer, kMiddle, 0, 5);
    EXPECT_GT(filledCount(layer), 0);
}

TEST_F(GuideOnClassicTest, AfterTheAcceptedDropTheSlotIsDeafUntilTheNextStep) {
    MosaroComboLayer* layer = openClassic();
    GuideLayer* overlay = overlayOf(layer);
    ASSERT_NE(overlay, nullptr);
    dropPiece(layer, kMiddle, 5, 5);
    ASSERT_FALSE(overlay->isForwarding());
    // The tray has refilled; its middle piece cannot be picked up yet.
    step(20);
    touchBegan(layer->slotCentre(kMiddle));
    step();
    EXPECT_EQ(layer->selectedNode, nullptr);
    touchEnded(layer->slotCentre(kMiddle));
    step();
    ASSERT_TRUE(stepUntil([&] { return overlay->currentStep() == &stepNo(1); }));
    touchBegan(layer->slotCentre(kMiddle));
    step();
    EXPECT_EQ(layer->selectedNode, layer->pendingNodes[kMiddle]);
    touchEnded(layer->slotCentre(kMiddle));
    step();
}

TEST_F(GuideOnClassicTest, SkipDuringTheClearingGivesACleanNewGame) {
    MosaroComboLayer* layer = openClassic();
    vm::RefPtr<GuideLayer> overlay(overlayOf(layer));
    ASSERT_NE(overlay.get(), nullptr);
    dropPiece(layer, kMiddle, 5, 5);
    ASSERT_TRUE(stepNo(0).done);
    tap(skipPoint(overlay.get()));
    EXPECT_EQ(layer->guideNode, nullptr);
    // The clearing of the tutorial board neither touches the new board nor brings the overlay back.
    stepSeconds(3.0f);
    EXPECT_EQ(layer->guideNode, nullptr);
    EXPECT_EQ(overlay->getParent(), nullptr);
    EXPECT_FALSE(stepNo(1).done);
    EXPECT_EQ(filledCount(layer), 0);
    EXPECT_FALSE(layer->bGameOver);
    EXPECT_EQ(layer->pendingNodes.size(), 3u);
    dropPiece(layer, kMiddle, 0, 5);
    step(2);
    EXPECT_GT(filledCount(layer), 0);
}

TEST_F(GuideOnClassicTest, LeavingAfterTheFirstStepContinuesWithTheSecond) {
    MosaroComboLayer* first = openClassic();
    dropPiece(first, kMiddle, 5, 5);
    ASSERT_TRUE(stepNo(0).done);
    step(10);
    // Leave for another screen while the clearing runs, then start a classic game again.
    runInScene(vm::Node::create());
    ASSERT_TRUE(MosaroGuideManager::isGuidePending());
    MosaroComboLayer* again = openClassic();
    GuideLayer* overlay = overlayOf(again);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->currentStep(), &stepNo(1));
    EXPECT_EQ(boardColors(again), stepColors(stepNo(1)));
}

TEST_F(GuideOnClassicTest, MenuTutorialButtonStartsAgainAtTheFirstStep) {
    // The tutorial was played to its end in this run.
    MosaroGuideManager::getInstance()->getNextGuide()->done = true;
    MosaroGuideManager::getInstance()->getNextGuide()->done = true;
    vm::KeyValueStore::instance().setInt("guide", 1);
    MosaroMainMenuLayer* menu = MosaroMainMenuLayer::create();
    ASSERT_NE(menu, nullptr);
    runInScene(menu);
    menu->onBtnGuide(nullptr, vm::touchphase::kEnded);
    EXPECT_EQ(vm::KeyValueStore::instance().getInt("guide", -1), 0);
    ASSERT_TRUE(stepUntil([] { return gEnvObj.comboLayer.get() != nullptr && gEnvObj.comboLayer.get()->isRunning(); }));
    MosaroComboLayer* layer = gEnvObj.comboLayer.get();
    GuideLayer* overlay = overlayOf(layer);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->currentStep(), &stepNo(0));
    EXPECT_FALSE(stepNo(1).done);
    EXPECT_EQ(boardColors(layer), stepColors(stepNo(0)));
}

}  // namespace
}  // namespace guidetest
