// The hex game-over test and sequence: dimming, clearing the saved game, the
// no-move text, the fall, the best score, the advert and the game-over screen.
#include "core/GameApplication.h"
#include "screens/MosaroOverLayer.h"
#include "screens/MosaroPauseLayer.h"
#include "tests/hex/HexLayerFixture.h"

namespace hextest {
namespace {

// Checks how the layer decides that a game is over and what follows. Most tests store a board with
// one free cell, so the tray alone decides the outcome, then call checkGameOver and step frames
// until the game-over screen appears. childOf finds that screen among the layer's direct children
// and gives null when there is none, so it serves as the condition to wait for. Best score, record
// flag and saved game are static state of MosaroGameManager, set before the step that reads them.
// The last fixture plays whole games through touches.
template <class T>
T* childOf(vm::Node* parent) {
    for (vm::Node* child : parent->getChildren())
        if (auto* t = dynamic_cast<T*>(child)) return t;
    return nullptr;
}

// Goes row by row over the 9 by 9 square and keeps the 61 cells of the hexagon. Leaving out one of
// them gives a board with a single hole.
std::vector<hx::HexCoord> everyCell() {
    std::vector<hx::HexCoord> all;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            if (hx::isHexCell(r, c)) all.push_back({r, c});
    return all;
}

// The first child at the cell z-order speaks for the whole piece. A piece without cells gives -1,
// which matches neither the dimmed 160 nor the bright 255.
int cellOpacity(const MosaroPendingNode_Hex* piece) {
    for (vm::Node* child : piece->getChildren())
        if (child->getLocalZOrder() == MosaroPendingNode_Hex::kCellZOrder) return child->getOpacity();
    return -1;
}

class HexGameOverTest : public HexLayerTest {};

TEST_F(HexGameOverTest, OnlyTheFittingPieceStaysBrightAndTheGameGoesOn) {
    // With (4, 4) as the only hole just the single fits, and it lies in the middle slot, so the
    // check has to look past a first piece that does not fit.
    storeGame(allBut(everyCell(), {4, 4}), 300, {kRhombus, kSingle, kBentFour});
    MosaroGameLayer_Hex* layer = openLayer();
    layer->checkGameOver();
    EXPECT_FALSE(layer->bGameOver);
    EXPECT_EQ(cellOpacity(layer->pendingNodes[0]), 160);
    EXPECT_EQ(cellOpacity(layer->pendingNodes[1]), 255);
    EXPECT_EQ(cellOpacity(layer->pendingNodes[2]), 160);
    // The dimming has to reach the parts inside each cell as well as the cell node itself.
    for (vm::Node* cell : layer->pendingNodes[0]->getChildren())
        for (vm::Node* part : cell->getChildren()) EXPECT_EQ(part->getOpacity(), 160);
    EXPECT_TRUE(MosaroGameManager::validHexModeMatrixData());
}

TEST_F(HexGameOverTest, NoFittingPieceEndsTheGameAndOpensTheGameOverScreen) {
    // Below the 300 of the stored game, so this ending must set a new record and raise the best
    // score to 300.
    MosaroGameManager::playerDataV2.hexMaxScore = 100;
    storeGame(allBut(everyCell(), {4, 4}), 300, {kRhombus, kRowBar, kBentFour});
    MosaroGameLayer_Hex* layer = openLayer();
    clearEffects();
    layer->checkGameOver();
    EXPECT_TRUE(layer->bGameOver);
    for (const MosaroPendingNode_Hex* piece : layer->pendingNodes) EXPECT_EQ(cellOpacity(piece), 160);
    EXPECT_FALSE(MosaroGameManager::validHexModeMatrixData());  // the saved game is gone

    // Touches only return pieces now, and the pause button is refused.
    touchBegan(layer->slotCentre(0));
    EXPECT_EQ(layer->selectedNode, nullptr);
    touchEnded(layer->slotCentre(0));
    layer->enterBtnRefresh(nullptr, vm::touchphase::kEnded);
    EXPECT_EQ(childOf<MosaroPauseLayer>(layer), nullptr);

    // Taken before any frame runs, because the fall is measured from here: the cell must end 2500
    // lower.
    const vm::Vec2 start = layer->board[0][2]->getPosition();
    // Allows ten seconds at 60 frames a second for the whole sequence and stops on the first frame
    // that has the screen.
    ASSERT_TRUE(stepUntil([&] { return childOf<MosaroOverLayer>(layer) != nullptr; }, 60 * 10));
    EXPECT_EQ(countEffect("meiyouyidongfangkuai.mp3"), 1);
    EXPECT_EQ(countEffect("gameover.mp3"), 1);
    EXPECT_EQ(countEffect("xinjilu.mp3"), 1);
    EXPECT_EQ(MosaroGameManager::TotalScore, 300);
    EXPECT_TRUE(MosaroGameManager::bNewRecord);
    EXPECT_EQ(MosaroGameManager::playerDataV2.hexMaxScore, 300);
    EXPECT_EQ(layer->board[0][2]->getPosition(), start + vm::Vec2(0, -2500));
    MosaroOverLayer* over = childOf<MosaroOverLayer>(layer);
    EXPECT_EQ(over->getOwner(), static_cast<IDialogOwner*>(layer));
    EXPECT_EQ(over->getOwnerKind(), 4);
    EXPECT_EQ(over->getLocalZOrder(), screens::kDialogZ);
}

TEST_F(HexGameOverTest, AReadyAdvertHoldsTheGameOverScreenUntilItCloses) {
    // Above the 300 of this game, so neither the record flag nor the best score may change.
    MosaroGameManager::playerDataV2.hexMaxScore = 1000;
    storeGame(allBut(everyCell(), {4, 4}), 300, {kRhombus, kRowBar, kBentFour});
    MosaroGameLayer_Hex* layer = openLayer();
    MosaroGameManager::bReceiveInterstitialAds = true;
    layer->checkGameOver();
    stepSeconds(6.0f);
    // Still absent after six seconds: with an advert ready, the sequence waits for the call below
    // instead of opening the screen itself.
    EXPECT_EQ(childOf<MosaroOverLayer>(layer), nullptr);
    EXPECT_FALSE(MosaroGameManager::bNewRecord);
    EXPECT_EQ(MosaroGameManager::playerDataV2.hexMaxScore, 1000);
    layer->showGameOverLayer();  // the advert was closed
    // Without its layout the screen leaves again a frame later: watch each frame.
    EXPECT_TRUE(stepUntil([&] { return childOf<MosaroOverLayer>(layer) != nullptr; }, 60));
}

TEST_F(HexGameOverTest, RestartFromTheGameOverScreenStartsAFreshGame) {
    storeGame(allBut(everyCell(), {4, 4}), 300, {kRhombus, kRowBar, kBentFour});
    MosaroGameLayer_Hex* layer = openLayer();
    layer->checkGameOver();
    ASSERT_TRUE(stepUntil([&] { return childOf<MosaroOverLayer>(layer) != nullptr; }, 60 * 10));
    // Restarts the same layer after its cells have fallen, so board, tray and score must all be
    // set up anew.
    layer->restart();
    step();
    EXPECT_FALSE(layer->bGameOver);
    EXPECT_EQ(layer->score, 0);
    EXPECT_EQ(occupancy(layer).filled.count(), 0);
    EXPECT_EQ(layer->pendingNodes.size(), 3u);
    for (const MosaroPendingNode_Hex* piece : layer->pendingNodes) EXPECT_EQ(cellOpacity(piece), 255);
    // Counts the cells that exist, filled or not: 5+6+7+8+9+8+7+6+5 makes 61, so the fresh board
    // has no cell missing.
    int cells = 0;
    for (auto& row : layer->board)
        for (MosaroGameElement_Hex* cell : row) cells += cell ? 1 : 0;
    EXPECT_EQ(cells, 61);
}

TEST_F(HexGameOverTest, TheAdvertClosedEventOfTheHexModeReachesTheHexScreen) {
    MosaroGameManager::eCurGameMode = 4;
    storeGame({{4, 4}}, 30, {kSingle, kSingle, kSingle});
    MosaroGameLayer_Hex* layer = openLayer();
    MosaroGameManager::bNewRecord = false;
    layer->turns().awaitAdvert();  // its game ended behind a full-screen advert
    // Called on the manager, not on the layer, so the event has to find its own way to the open
    // hex screen.
    MosaroGameManager::showGameOverLayer();
    EXPECT_TRUE(stepUntil([&] { return childOf<MosaroOverLayer>(layer) != nullptr; }, 60));
}

TEST_F(HexGameOverTest, GoingToTheBackgroundSavesAGameInPlayButNotAnEndedOne) {
    GameApplication app;
    storeGame({{4, 4}}, 30, {kSingle, kSingle, kSingle});
    MosaroGameLayer_Hex* layer = openLayer();
    layer->board[1][1]->setMyColor(4);
    layer->board[1][1]->isFilled = true;
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    // Entry 11 of the saved matrix belongs to cell (1, 1) and must hold the colour set above,
    // which shows that the board in play was saved and not the stored one.
    EXPECT_EQ(MosaroGameManager::playerHexMatrixData.cells[11], 4);

    // On a full board no piece fits, so the check below ends the game. The second trip to the
    // background must not write that ended game back.
    for (auto& row : layer->board)
        for (MosaroGameElement_Hex* cell : row)
            if (cell) cell->isFilled = true;
    layer->checkGameOver();
    ASSERT_TRUE(layer->bGameOver);
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_FALSE(MosaroGameManager::validHexModeMatrixData());
}

// A whole game through touches: each turn drops the first tray piece that
// fits at its first fitting cell, until no piece fits.
struct GameResult {
    int score = 0;
    int turns = 0;
    std::vector<int> finalBoard;
    // Compares score, turns and every colour of the final board, so a replay that differs in a
    // single cell is a different game.
    bool operator==(const GameResult&) const = default;
};

class HexWholeGameTest : public HexGameOverTest {
protected:
    GameResult playWholeGame(long seed) {
        // The seed is set and the old records are dropped before the layer opens, as opening draws
        // the first tray or resumes a saved game. In another order a second run could start
        // differently.
        gameseed::seedProcess(seed);
        MosaroGameManager::clearRecordsInMemory();
        MosaroGameLayer_Hex* layer = openLayer();
        GameResult result;
        // The cap of 400 turns keeps a game that never ends from hanging the test; the bGameOver
        // check after the loop then fails.
        for (; result.turns < 400 && !layer->bGameOver; ++result.turns) {
            const hx::HexBoard board = occupancy(layer);
            int slot = -1;
            hx::HexFitResult fit;
            // Stops at the first slot with a fit, so fit still belongs to that slot when the piece
            // is dropped.
            for (int i = 0; i < 3 && slot < 0; ++i) {
                fit = hx::firstFit(board, layer->pendingNodes[static_cast<size_t>(i)]->plainShape());
                if (fit.found) slot = i;
            }
            // The layer must come to the same conclusion by itself within 120 frames. Leaving the
            // loop here also keeps slot -1 from being used as an index.
            if (slot < 0) {
                EXPECT_TRUE(stepUntil([&] { return layer->bGameOver; }, 120)) << "no piece fits but the game goes on";
                break;
            }
            const int before = layer->score;
            const int cells = layer->pendingNodes[static_cast<size_t>(slot)]->getScore();
            dropPiece(layer, slot, fit.row, fit.col);
            // Long enough for the longest line to clear, nine cells a tenth of a second apart, so
            // the next turn reads a settled board.
            stepSeconds(2.0f);
            // A lower bound, since full lines add more: a single that completes one line gives 110
            // where this asks for at least 10.
            EXPECT_GE(layer->score, before + cells * 10) << "turn " << result.turns;
            EXPECT_EQ(layer->pendingNodes.size(), 3u);
        }
        EXPECT_TRUE(layer->bGameOver);
        EXPECT_TRUE(stepUntil([&] { return childOf<MosaroOverLayer>(layer) != nullptr; }, 60 * 10));
        EXPECT_EQ(MosaroGameManager::TotalScore, layer->score);
        EXPECT_FALSE(MosaroGameManager::validHexModeMatrixData());
        result.score = layer->score;
        result.finalBoard = boardColors(layer);
        return result;
    }
};

TEST_F(HexWholeGameTest, AGamePlaysFromStartToTheGameOverScreen) {
    const GameResult game = playWholeGame(11);
    EXPECT_GT(game.turns, 3);
}

TEST_F(HexWholeGameTest, TheSameSeedAndTouchesReplayTheSameGame) {
    const GameResult first = playWholeGame(29);
    const GameResult second = playWholeGame(29);
    EXPECT_EQ(first, second);
}

TEST_F(HexGameOverTest, TheGamePlaysWithoutAnyPictureOrAnimation) {
    // Comes before the layer opens, so that everything it loads is already missing.
    withoutAssets();
    storeGame(allBut(lineCells(kCentreRow), {4, 4}), 10, {kSingle, kRowBar, kRowBar});
    MosaroGameLayer_Hex* layer = openLayer();
    dropPiece(layer, 0, 4, 4);
    stepSeconds(2.0f);
    // 10 for the placed cell and 100 for the one full line, the same as with pictures. The board
    // is then empty, so the row bars fit and the game goes on.
    EXPECT_EQ(layer->score, 10 + 110);
    layer->checkGameOver();
    EXPECT_FALSE(layer->bGameOver);
}

}  // namespace
}  // namespace hextest
