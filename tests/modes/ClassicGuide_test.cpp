// The classic screen with a tutorial overlay on it: loading a step, drops
// limited to the step's cells, the success call instead of the game-over
// test, no energy; the real overlay on a first visit, which never saves the
// tutorial's board; and the pause dialog handing the game back.
#include <set>

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "screens/MosaroPauseLayer.h"
#include "screens/SceneChange.h"
#include "tutorial/GuideLayer.h"
#include "tests/modes/ComboLayerFixture.h"

namespace combotest {
namespace {

// A tutorial step stand-in that records what the screen asks of it.
class FakeGuide : public vm::Node, public ISquareGuide {
public:
    VM_CREATE_FUNC(FakeGuide)
    bool isInGuideTargetBlock(int row, int col) override { return targets.count({row, col}) > 0; }
    void RemoveAllHighLights() override { ++highlightsRemoved; }
    void RemoveAllBottomMask() override { ++masksRemoved; }
    void loadBottomMask() override { ++masksLoaded; }
    void showGuideSuccessLayer() override { ++successes; }
    const int32_t* stepBoard() const override { return board; }
    const STrayPair* stepTray() const override { return tray; }

    std::set<Cell> targets;
    int32_t board[kBoardCells];
    STrayPair tray[3] = {{kBar4Row.group, kBar4Row.index}, {kSingle.group, kSingle.index}, {0, 0}};
    int highlightsRemoved = 0, masksRemoved = 0, masksLoaded = 0, successes = 0;
};

class ClassicGuideTest : public ComboLayerTest {
protected:
    // A first visit with the tutorial in the build: the screen asks for the
    // overlay, which loads its step (row 9 filled but for columns 0-3, the
    // cells the step asks for).
    MosaroComboLayer* openWithGuide() {
        vm::KeyValueStore::instance().setInt("guide", 0);
        SquareGameLayer::guideFactory = [this](SquareGameLayer* layer) {
            guide = FakeGuide::create();
            std::fill(std::begin(guide->board), std::end(guide->board), kEmptyCell);
            for (int c = 4; c < 10; ++c) guide->board[90 + c] = 5;
            guide->targets = {{9, 0}, {9, 1}, {9, 2}, {9, 3}};
            layer->attachGuide(guide, guide);
            layer->loadFromGuide();
        };
        MosaroComboLayer* layer = openLayer();
        SquareGameLayer::guideFactory = nullptr;
        return layer;
    }
    FakeGuide* guide = nullptr;
};

TEST_F(ClassicGuideTest, AStepLoadsItsBoardAndTray) {
    storeGame({{0, 0}}, 700, {kSingle, kSingle, kSingle});  // a saved game stays untouched
    MosaroComboLayer* layer = openWithGuide();
    EXPECT_EQ(layer->score, 0);
    EXPECT_EQ(filledCount(layer), 6);
    EXPECT_EQ(layer->board[9][5]->colorIndex, 5);
    EXPECT_EQ(trayShapes(layer)[0], (STrayPair{kBar4Row.group, kBar4Row.index}));
    EXPECT_EQ(guide->masksLoaded, 1);
    EXPECT_TRUE(layer->guideRunning());
    EXPECT_TRUE(MosaroGameManager::validComboModeMatrixData());
}

TEST_F(ClassicGuideTest, ADropOutsideTheStepsCellsIsRefused) {
    MosaroComboLayer* layer = openWithGuide();
    clearEffects();
    dropPiece(layer, 0, 5, 4);  // fits, but not where the step asks
    EXPECT_EQ(countEffect("fangkuaianxiasongkai.mp3"), 1);
    EXPECT_EQ(filledCount(layer), 6);
    EXPECT_EQ(guide->highlightsRemoved, 0);
    for (int c = 1; c <= 4; ++c) EXPECT_FALSE(layer->board[5][c]->isMarked);
}

TEST_F(ClassicGuideTest, ARefusedDropLeavesNoLineTint) {
    MosaroComboLayer* layer = openWithGuide();
    // Row 5 waits for columns 0-3 as well, outside the step's cells.
    for (int c = 4; c < 10; ++c) {
        layer->board[5][c]->setMyColor(5);
        layer->board[5][c]->isFilled = true;
    }
    touchBegan(layer->slotCentre(0));
    step(3);
    touchMoved(dropPoint(layer, 0, 5, 3));
    step();
    auto tinted = [&] {
        int n = 0;
        for (int c = 0; c < 10; ++c) n += layer->board[5][c]->isTipShown ? 1 : 0;
        return n;
    };
    ASSERT_EQ(tinted(), 10);  // the preview shows row 5 clearing
    touchEnded(dropPoint(layer, 0, 5, 3));
    step();
    EXPECT_EQ(countEffect("fangkuaianxiasongkai.mp3"), 1);
    EXPECT_EQ(tinted(), 0);
}

TEST_F(ClassicGuideTest, TheStepsDropClearsWithoutEnergyAndReportsSuccess) {
    MosaroComboLayer* layer = openWithGuide();
    clearEffects();
    dropPiece(layer, 0, 9, 3);
    EXPECT_EQ(countEffect("fangkuailuodaoqian.mp3"), 1);
    EXPECT_EQ(guide->highlightsRemoved, 1);
    EXPECT_EQ(guide->masksRemoved, 1);
    // The line check comes 0.12 s after the drop in the tutorial.
    step(framesFor(0.12f) - 2);
    EXPECT_TRUE(layer->crushList.empty());
    step();
    EXPECT_EQ(layer->lineCount, 1);
    stepSeconds(2.0f);
    EXPECT_EQ(guide->successes, 1);
    EXPECT_TRUE(layer->energyParticles.empty());
    EXPECT_FLOAT_EQ(layer->energy, 0);
    EXPECT_EQ(layer->score, 140);
}

TEST_F(ClassicGuideTest, TheFirstVisitOpensTheTutorialAndLeavesTheSavedGameAlone) {
    storeGame({{0, 0}}, 700, {kSingle, kSingle, kSingle});
    const auto saved = encodeRecord(MosaroGameManager::playerComboMatrixData);
    vm::KeyValueStore::instance().setInt("guide", 0);
    MosaroComboLayer* layer = openLayer();
    ASSERT_TRUE(layer->guideRunning());
    EXPECT_NE(dynamic_cast<GuideLayer*>(layer->guideNode), nullptr);
    EXPECT_EQ(layer->pendingNodes.size(), 3u);
    EXPECT_EQ(layer->score, 0);
    // Neither the pause button nor leaving writes the tutorial's board.
    layer->score = 140;
    layer->enterBtnRefresh(nullptr, vm::touchphase::kEnded);
    EXPECT_EQ(encodeRecord(MosaroGameManager::playerComboMatrixData), saved);
    ASSERT_TRUE(screens::goToMainMenu());
    stepSeconds(1.0f);
    EXPECT_EQ(gEnvObj.comboLayer.get(), nullptr);
    EXPECT_EQ(encodeRecord(MosaroGameManager::playerComboMatrixData), saved);
}

TEST_F(ClassicGuideTest, HidingTheOverlayEndsTheTutorialOnTheScreen) {
    MosaroComboLayer* layer = openWithGuide();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->getParent(), layer);
    layer->hideGuideLayer();
    EXPECT_FALSE(layer->guideRunning());
    EXPECT_EQ(layer->guideNode, nullptr);
}

TEST_F(ClassicGuideTest, ClosingThePauseDialogResumesTheDrain) {
    storeGame({{0, 0}}, 100, {kSingle, kSingle, kSingle}, 60);
    MosaroComboLayer* layer = openLayer();
    layer->enterBtnRefresh(nullptr, vm::touchphase::kEnded);
    ASSERT_TRUE(layer->bPaused);
    MosaroPauseLayer* pause = nullptr;
    for (vm::Node* child : layer->getChildren())
        if (auto* p = dynamic_cast<MosaroPauseLayer*>(child)) pause = p;
    ASSERT_NE(pause, nullptr);
    pause->onBtnClose(nullptr, vm::touchphase::kEnded);
    stepSeconds(0.5f);
    EXPECT_FALSE(layer->bPaused);
    EXPECT_EQ(layer->maskLayer, nullptr);
    const float before = layer->energy;
    stepSeconds(1.0f);
    EXPECT_LT(layer->energy, before);
}

}  // namespace
}  // namespace combotest
