// The hex record: what the layer saves, when, and how it resumes.
#include "engine/scene/Director.h"
#include "screens/MosaroMainMenuLayer.h"
#include "screens/MosaroPauseLayer.h"
#include "tests/hex/HexLayerFixture.h"

namespace hextest {
namespace {

// Checks how a hex game survives from one layer to the next through the shared
// MosaroGameManager::playerHexMatrixData. A test usually seeds that record with storeGame, lets
// openLayer build a layer from it, acts on the layer, then reads the record or opens a second
// layer to see what came back. Seeding has to come before openLayer, because the layer takes its
// board, score and tray from the record. A board cell is stored at row * 10 + column, so (3, 3) is
// cells[33].
class HexRecordTest : public HexLayerTest {
protected:
    // Looks at direct children only and gives the first match, or null when no dialog is open, so
    // a caller must check the result before using it.
    MosaroPauseLayer* pauseOf(MosaroGameLayer_Hex* layer) {
        for (vm::Node* child : layer->getChildren())
            if (auto* pause = dynamic_cast<MosaroPauseLayer*>(child)) return pause;
        return nullptr;
    }
    // Steps until no hex screen exists any more.
    bool leave() {
        // The limit of 120 makes a layer that never goes away fail the caller's assertion instead
        // of hanging the test.
        return stepUntil([] { return gEnvObj.hexLayer == nullptr; }, 120);
    }
};

TEST_F(HexRecordTest, LeavingFromThePauseDialogAndComingBackRestoresTheGame) {
    storeGame({{4, 0}, {4, 1}, {6, 6}}, 70, {kBentFour, kRhombus, kSingle}, 3);
    MosaroGameLayer_Hex* layer = openLayer();
    dropPiece(layer, 0, 2, 3);
    // Points arrive some time after the drop, so the score is read after a wait: 70 stored plus 4
    // cells times 10 gives 110.
    stepSeconds(1.0f);
    ASSERT_EQ(layer->score, 110);
    // Both snapshots are copies taken after the tray refill, because this layer is gone by the
    // time they are compared.
    const auto colors = boardColors(layer);
    const auto tray = trayShapes(layer);

    layer->enterBtnRefresh(nullptr, vm::touchphase::kEnded);
    MosaroPauseLayer* pause = pauseOf(layer);
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->getOwner(), static_cast<IDialogOwner*>(layer));
    EXPECT_EQ(pause->getOwnerKind(), 4);
    pause->onBtnLeaveGame(nullptr, vm::touchphase::kEnded);
    ASSERT_TRUE(leave());

    MosaroGameLayer_Hex* again = openLayer();
    EXPECT_EQ(again->score, 110);
    EXPECT_EQ(again->shownScore, 110);
    EXPECT_EQ(boardColors(again), colors);
    EXPECT_EQ(trayShapes(again), tray);
}

TEST_F(HexRecordTest, AGameStillAtScoreZeroIsNotSavedOnLeaving) {
    MosaroGameLayer_Hex* layer = openLayer();
    ASSERT_EQ(layer->score, 0);
    // Drop a piece and leave before its points arrive.
    const hx::HexFitResult fit = hx::firstFit(occupancy(layer), layer->pendingNodes[0]->plainShape());
    // No tray was stored here, so the landing cell is worked out from whatever shape slot 0 holds.
    ASSERT_TRUE(fit.found);
    dropPiece(layer, 0, fit.row, fit.col);
    // The board already holds blocks, so it is the zero score and not an empty board that keeps
    // this game from being saved.
    ASSERT_GT(occupancy(layer).filled.count(), 0);
    layer->enterBtnPrev(nullptr, vm::touchphase::kEnded);
    ASSERT_TRUE(leave());
    EXPECT_FALSE(MosaroGameManager::validHexModeMatrixData());

    MosaroGameLayer_Hex* again = openLayer();
    EXPECT_EQ(again->score, 0);
    EXPECT_EQ(occupancy(again).filled.count(), 0);
}

TEST_F(HexRecordTest, TheBackButtonReplacesTheSceneAtOnceAndTheGameIsSaved) {
    storeGame({{3, 3}}, 90, {kSingle, kSingle, kSingle});
    MosaroGameLayer_Hex* layer = openLayer();
    clearEffects();
    layer->enterBtnPrev(nullptr, vm::touchphase::kBegan);  // only the ended phase counts
    step();
    EXPECT_EQ(gEnvObj.hexLayer.get(), layer);
    layer->enterBtnPrev(nullptr, vm::touchphase::kEnded);
    EXPECT_EQ(countEffect("fk_button_tongyong.mp3"), 1);
    step();
    EXPECT_EQ(gEnvObj.hexLayer, nullptr);
    vm::Scene* running = vm::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    ASSERT_FALSE(running->getChildren().empty());
    EXPECT_NE(dynamic_cast<MosaroMainMenuLayer*>(running->getChildren().front()), nullptr);
    EXPECT_TRUE(MosaroGameManager::validHexModeMatrixData());
    EXPECT_EQ(MosaroGameManager::playerHexMatrixData.cells[33], 1);
    EXPECT_EQ(MosaroGameManager::playerHexMatrixData.score, 90);
}

TEST_F(HexRecordTest, TheRecordOnlyUsesRowsAndColumnsZeroToEight) {
    SMatrixData& record = MosaroGameManager::playerHexMatrixData;
    storeGame({{4, 4}}, 40, {kSingle, kRhombus, kRowBar}, 5);
    record.cells[0] = 2;        // (0, 0): not a board cell
    record.cells[9] = 4;        // (0, 9)
    record.cells[9 * 10 + 3] = 6;  // (9, 3)
    record.cells[99] = 1;       // (9, 9)
    MosaroGameLayer_Hex* layer = openLayer();
    EXPECT_EQ(layer->board[0][0], nullptr);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(layer->board[9][i], nullptr);
        EXPECT_EQ(layer->board[i][9], nullptr);
    }
    EXPECT_EQ(occupancy(layer).filled.count(), 1);
    layer->saveMatrixData();
    // (0, 0) is inside the saved 9 by 9 range, so the save overwrites it with -1, while the
    // entries in row 9 or column 9 keep what was put there.
    EXPECT_EQ(record.cells[0], -1);
    EXPECT_EQ(record.cells[44], 5);
    EXPECT_EQ(record.cells[9], 4);
    EXPECT_EQ(record.cells[93], 6);
    EXPECT_EQ(record.cells[99], 1);
    EXPECT_EQ(record.tray[1], (STrayPair{kRhombus.group, kRhombus.index}));
    EXPECT_EQ(record.tray[2], (STrayPair{kRowBar.group, kRowBar.index}));
}

TEST_F(HexRecordTest, AStoredPairThatNamesNoShapeGivesThatSlotARandomShape) {
    storeGame({{4, 4}}, 40, {kRhombus, {7, 0}, kRowBar});
    // Slot 1 has a bad group and slot 2 a bad index, so both kinds of mismatch are covered while
    // slot 0 stays valid.
    MosaroGameManager::playerHexMatrixData.tray[2] = STrayPair{2, 9};
    MosaroGameLayer_Hex* layer = openLayer();
    ASSERT_EQ(layer->pendingNodes.size(), 3u);
    for (const MosaroPendingNode_Hex* piece : layer->pendingNodes) ASSERT_NE(piece->tile, nullptr);
    EXPECT_EQ(trayShapes(layer)[0], (STrayPair{kRhombus.group, kRhombus.index}));
    EXPECT_LE(layer->pendingNodes[1]->tile->group, 4);  // a draw at score 40
}

TEST_F(HexRecordTest, ADamagedRecordStillGivesAPlayableBoard) {
    storeGame({{2, 2}}, -3, {{-1, 4}, {99, 0}, kSingle});
    SMatrixData& record = MosaroGameManager::playerHexMatrixData;
    record.cells[2 * 10 + 2] = 99;  // a colour no picture exists for
    record.cells[5 * 10 + 5] = -7;
    MosaroGameLayer_Hex* layer = openLayer();
    EXPECT_TRUE(layer->board[2][2]->isFilled);
    EXPECT_EQ(layer->board[2][2]->colorIndex, 99);
    // A negative colour is restored as an empty cell with -1, whereas the unknown colour 99 above
    // still counts as filled.
    EXPECT_FALSE(layer->board[5][5]->isFilled);
    EXPECT_EQ(layer->board[5][5]->colorIndex, -1);
    ASSERT_EQ(layer->pendingNodes.size(), 3u);
    for (const MosaroPendingNode_Hex* piece : layer->pendingNodes) EXPECT_NE(piece->tile, nullptr);
    dropPiece(layer, 2, 4, 4);
    stepSeconds(1.0f);
    // The negative score is carried on as it is: the single adds 10 to -3, which gives 7.
    EXPECT_EQ(layer->score, -3 + 10);
}

TEST_F(HexRecordTest, ThePauseButtonSavesTheGameAsItStands) {
    storeGame({}, 0, {kSingle, kSingle, kSingle});
    MosaroGameLayer_Hex* layer = openLayer();
    // The cell is filled by hand so that the score stays 0. Unlike leaving at score zero, pausing
    // still saves the board.
    layer->board[2][2]->setMyColor(6);
    layer->board[2][2]->isFilled = true;
    layer->enterBtnRefresh(nullptr, vm::touchphase::kEnded);
    EXPECT_EQ(MosaroGameManager::playerHexMatrixData.cells[22], 6);
    EXPECT_EQ(MosaroGameManager::playerHexMatrixData.score, 0);
    EXPECT_TRUE(MosaroGameManager::validHexModeMatrixData());
    // The restart button of the dialog starts over and clears the record.
    layer->restart();
    EXPECT_FALSE(MosaroGameManager::validHexModeMatrixData());
    EXPECT_EQ(occupancy(layer).filled.count(), 0);
}

}  // namespace
}  // namespace hextest
