// Hex steps that overlap: a game-over test while a clearing runs, a second
// test, a restart while a drop's line check is pending, leaving during the
// sequence, and how often a new game and a game over write the records.
#include <map>
#include <string>

#include "core/GameEvents.h"
#include "engine/ui/Button.h"
#include "screens/MosaroPauseLayer.h"
#include "tests/screens/PauseRestart.h"
#include "tests/hex/HexLayerFixture.h"

namespace hextest {
namespace {

std::vector<hx::HexCoord> everyCell() {
    std::vector<hx::HexCoord> all;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            if (hx::isHexCell(r, c)) all.push_back({r, c});
    return all;
}

class SaveCounter : public gameevents::Observer {
public:
    void onSave(const gameevents::SaveEvent& e) override { ++saves[e.key]; }
    std::map<std::string, int> saves;
};

class ClearCounter : public gameevents::Observer {
public:
    void onClear(const gameevents::ClearEvent& e) override { clears.push_back(e.lines); }
    std::vector<std::vector<gameevents::CellList>> clears;
};

class HexTurnOverlapsTest : public HexLayerTest {
protected:
    // The pause button, then Restart on the dialog it opens, and "yes" to
    // its question (these games have points).
    void restartFromThePauseDialog(MosaroGameLayer_Hex* layer) {
        layer->enterBtnRefresh(nullptr, vm::touchphase::kEnded);
        MosaroPauseLayer* pause = pauserestart::pauseDialogOf(layer);
        ASSERT_NE(pause, nullptr);
        EXPECT_TRUE(pauserestart::pressRestartAndAgree(pause)) << "a game with points asks first";
        step();
    }
};

TEST_F(HexTurnOverlapsTest, ATestDuringAClearingWaitsForTheSettledBoard) {
    // Every cell filled but (4, 4): the single completes three lines, and
    // the bars fit only once they are cleared.
    storeGame(allBut(everyCell(), {4, 4}), 300, {kSingle, kRowBar, kRowBar});
    MosaroGameLayer_Hex* layer = openLayer();
    dropPiece(layer, 0, 4, 4);
    step(10);  // the line check has found the lines; no cell has gone yet
    // A test an earlier drop scheduled arrives now.
    layer->checkGameOver();
    EXPECT_FALSE(layer->bGameOver);
    stepSeconds(3.0f);
    EXPECT_FALSE(layer->bGameOver);
    EXPECT_EQ(countEffect("meiyouyidongfangkuai.mp3"), 0);
}

TEST_F(HexTurnOverlapsTest, ASecondTestPlaysNoSecondSequence) {
    storeGame(allBut(everyCell(), {4, 4}), 300, {kRhombus, kRowBar, kBentFour});
    MosaroGameLayer_Hex* layer = openLayer();
    clearEffects();
    layer->checkGameOver();
    layer->checkGameOver();
    stepSeconds(4.0f);
    EXPECT_TRUE(layer->bGameOver);
    EXPECT_EQ(countEffect("meiyouyidongfangkuai.mp3"), 1);
    EXPECT_EQ(countEffect("gameover.mp3"), 1);
}

TEST_F(HexTurnOverlapsTest, ARestartBeforeTheLineCheckStartsAtZero) {
    storeGame({{4, 4}}, 300, {kSingle, kSingle, kSingle});
    MosaroGameLayer_Hex* layer = openLayer();
    dropPiece(layer, 0, 0, 4);
    layer->restart();
    stepSeconds(2.0f);
    EXPECT_EQ(layer->score, 0);
    EXPECT_EQ(occupancy(layer).filled.count(), 0);
}

// Restart from the pause dialog between a drop's line check and its
// clearing (the 0.05 s between them, and the frames just before and after):
// the lines found on the old board never reach the new game, whose own
// first clearing clears its own line only.
TEST_F(HexTurnOverlapsTest, ARestartFromThePauseDialogRightAfterAClearingDropKeepsNoOldLine) {
    for (const float wait : {0.14f, 0.17f, 0.19f, 0.22f}) {
        SCOPED_TRACE(wait);
        SetUp();
        storeGame(allBut(lineCells(kTopRow), {0, 4}), 300, {kSingle, kSingle, kSingle});
        MosaroGameLayer_Hex* layer = openLayer();
        ClearCounter counter;
        gameevents::subscribe(&counter);
        dropPiece(layer, 0, 0, 4);
        stepSeconds(wait);
        restartFromThePauseDialog(layer);
        stepSeconds(2.0f);
        EXPECT_EQ(layer->score, 0);
        EXPECT_EQ(occupancy(layer).filled.count(), 0);
        // The new game's first line: the top row but one cell, then a single there.
        counter.clears.clear();
        for (const hx::HexCoord& at : allBut(lineCells(kTopRow), {0, 4})) {
            layer->board[at.row][at.col]->setMyColor(1);
            layer->board[at.row][at.col]->isFilled = true;
        }
        const int slot = [&] {
            for (int i = 0; i < 3; ++i)
                if (layer->pendingNodes[static_cast<size_t>(i)]->getScore() == 1) return i;
            return -1;
        }();
        if (slot < 0) {
            // No single in the new tray: the line is checked as after a drop of one.
            layer->board[0][4]->setMyColor(1);
            layer->board[0][4]->isFilled = true;
            layer->checkToCrush();
        } else {
            dropPiece(layer, slot, 0, 4);
        }
        stepSeconds(2.0f);
        ASSERT_EQ(counter.clears.size(), 1u);
        ASSERT_EQ(counter.clears[0].size(), 1u) << "a line of the old board came along";
        EXPECT_EQ(counter.clears[0][0].size(), lineCells(kTopRow).size());
        EXPECT_EQ(occupancy(layer).filled.count(), 0);
        gameevents::unsubscribe(&counter);
        TearDown();
    }
}

// A finger still holding a piece of the old tray when Restart comes (a
// second finger pressed pause): its moves and its release reach nothing of
// the old game, and the new tray is whole.
TEST_F(HexTurnOverlapsTest, AFingerHoldingAnOldPieceThroughARestartMovesNothing) {
    storeGame({{4, 4}}, 300, {kSingle, kRowBar, kRhombus});
    MosaroGameLayer_Hex* layer = openLayer();
    touchBegan(layer->slotCentre(1), 1);
    step(3);
    touchMoved(vm::Vec2(360, 700), 1);
    ASSERT_NE(layer->selectedNode, nullptr);
    restartFromThePauseDialog(layer);
    EXPECT_EQ(layer->selectedNode, nullptr);
    touchMoved(dropPoint(layer, 1, 0, 4), 1);
    touchEnded(dropPoint(layer, 1, 0, 4), 1);
    stepSeconds(1.0f);
    EXPECT_EQ(occupancy(layer).filled.count(), 0);
    ASSERT_EQ(layer->pendingNodes.size(), 3u);
    for (const MosaroPendingNode_Hex* piece : layer->pendingNodes) EXPECT_EQ(piece->getParent(), layer);
}

// Leaving for another screen between a clearing drop's line check and its
// clearing: the screen goes with its pending steps (nothing of it runs
// later), and the game it saves on leaving comes back whole.
TEST_F(HexTurnOverlapsTest, LeavingWithinAMomentOfAClearingDropLeavesNoStepBehind) {
    storeGame(allBut(lineCells(kTopRow), {0, 4}), 300, {kSingle, kSingle, kSingle});
    MosaroGameLayer_Hex* layer = openLayer();
    dropPiece(layer, 0, 0, 4);
    stepSeconds(0.17f);
    clearEffects();
    runInScene(vm::Layer::create());
    stepSeconds(2.0f);
    EXPECT_EQ(countEffect("fangkuaibaozha.mp3"), 0) << "a step of the screen that went";
    ASSERT_TRUE(MosaroGameManager::validHexModeMatrixData());
    MosaroGameLayer_Hex* again = openLayer();
    EXPECT_EQ(again->score, MosaroGameManager::playerHexMatrixData.score);
    ASSERT_EQ(again->pendingNodes.size(), 3u);
}

TEST_F(HexTurnOverlapsTest, LeavingRightAfterTheDecisionKeepsTheBestAndNotTheGame) {
    storeGame(allBut(everyCell(), {4, 4}), 300, {kRhombus, kRowBar, kBentFour});
    MosaroGameLayer_Hex* layer = openLayer();
    stepSeconds(0.5f);  // the restored game is tested and decided
    ASSERT_TRUE(layer->bGameOver);
    EXPECT_TRUE(MosaroGameManager::bNewRecord);
    runInScene(vm::Layer::create());
    step(2);
    MosaroGameManager::clearRecordsInMemory();
    MosaroGameManager::loadData();
    EXPECT_EQ(MosaroGameManager::playerDataV2.hexMaxScore, 300);
    EXPECT_FALSE(MosaroGameManager::validHexModeMatrixData());
}

TEST_F(HexTurnOverlapsTest, ANewGameAndAGameOverEachSaveTheRecordsOnce) {
    storeGame(allBut(everyCell(), {4, 4}), 300, {kRhombus, kRowBar, kBentFour});
    MosaroGameLayer_Hex* layer = openLayer();
    SaveCounter counter;
    gameevents::subscribe(&counter);
    layer->checkGameOver();
    EXPECT_EQ(counter.saves["hexmodematrixdata"], 1) << "game over";
    counter.saves.clear();
    layer->restart();
    EXPECT_EQ(counter.saves["hexmodematrixdata"], 1) << "new game";
    gameevents::unsubscribe(&counter);
}

}  // namespace
}  // namespace hextest
