// The classic turn: building the screen, picking up, dragging, dropping,
// refusing a drop and refilling the tray.
#include <string>

#include "core/GameApplication.h"
#include "tests/modes/ComboLayerFixture.h"

namespace combotest {
namespace {

class ClassicTurnTest : public ComboLayerTest {};

TEST_F(ClassicTurnTest, ScreenGeometryFollowsTheVisibleSize) {
    storeGame({{0, 0}}, 10, {kSingle, kSingle, kSingle});
    MosaroComboLayer* layer = openLayer();
    // 720 x 1280 canvas; the frame picture is missing, so the tray sits at H x 0.2 + 10.
    EXPECT_FLOAT_EQ(layer->originX, 720 * 0.5f - 315);
    EXPECT_FLOAT_EQ(layer->originY, 1280 * 0.68f - 5 + 210 - 35);
    EXPECT_FLOAT_EQ(layer->trayY, 1280 * 0.2f + 10);
    EXPECT_FLOAT_EQ(layer->slotCentre(0).x, 720 * 0.5f + 65 - 189);
    EXPECT_FLOAT_EQ(layer->slotCentre(2).x, 720 * 0.5f + 65 + 189);
    EXPECT_FLOAT_EQ(layer->slotRect(1).size.width, 175);
    EXPECT_FLOAT_EQ(layer->dragFloorY, 50);
    EXPECT_EQ(layer->getPointByRowCol(9, 9), vm::Vec2(layer->originX + 630, layer->originY - 630));
    EXPECT_EQ(gEnvObj.comboLayer.get(), layer);
}

TEST_F(ClassicTurnTest, NearestCellSnapsWithin42UnitsAndTiesGoToTheFirstCell) {
    storeGame({{0, 0}}, 10, {kSingle, kSingle, kSingle});
    MosaroComboLayer* layer = openLayer();
    const vm::Vec2 c34 = layer->getPointByRowCol(3, 4);
    struct Case {
        vm::Vec2 p;
        bool found;
        int row, col;
    } cases[] = {
        {c34, true, 3, 4},
        {c34 + vm::Vec2(41.9f, 0), true, 3, 5},    // nearer to (3, 5)
        {c34 + vm::Vec2(35, 0), true, 3, 4},       // exactly between: the first in row-major order
        {c34 + vm::Vec2(20, -20), true, 3, 4},
        {layer->getPointByRowCol(0, 0) + vm::Vec2(-42, 0), false, 0, 0},
        {layer->getPointByRowCol(9, 9) + vm::Vec2(30, -30), false, 0, 0},  // 42.4 from the corner cell
    };
    for (const Case& c : cases) {
        int row = -1, col = -1;
        const bool found = layer->getRowAndColByPoint(c.p, row, col);
        EXPECT_EQ(found, c.found) << c.p.x << "," << c.p.y;
        if (found && c.found) {
            EXPECT_EQ(row, c.row);
            EXPECT_EQ(col, c.col);
        }
    }
}

TEST_F(ClassicTurnTest, DropWithoutALineScoresTenPerCellAtTheLineCheckAndRefillsTheTray) {
    storeGame({{0, 0}}, 0, {kSingle, kBar4Row, kBar4Col});
    MosaroComboLayer* layer = openLayer();
    MosaroPendingNode* left = layer->pendingNodes[0];
    MosaroPendingNode* right = layer->pendingNodes[2];
    clearEffects();

    dropPiece(layer, 1, 5, 4);
    for (int c = 1; c <= 4; ++c) {
        EXPECT_TRUE(filled(layer, 5, c)) << c;
        EXPECT_TRUE(layer->board[5][c]->isJustPlaced);
    }
    EXPECT_FALSE(filled(layer, 5, 0));
    EXPECT_EQ(countEffect("fangkuailuodaoqian.mp3"), 1);
    EXPECT_EQ(layer->placedCells, 4);
    // The tray holds three again: the two left slide left, a new one comes from the right.
    ASSERT_EQ(layer->pendingNodes.size(), 3u);
    EXPECT_EQ(layer->pendingNodes[0], left);
    EXPECT_EQ(layer->pendingNodes[1], right);
    MosaroPendingNode* fresh = layer->pendingNodes[2];
    EXPECT_GT(fresh->getPosition().x, 720);

    // The line check runs 0.15 s after the drop: frame 9 (drag ran one already).
    step(framesFor(0.15f) - 2);
    EXPECT_EQ(layer->score, 0);
    step();
    EXPECT_EQ(layer->score, 40);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) EXPECT_FALSE(layer->board[r][c]->isJustPlaced) << r << "," << c;

    stepSeconds(0.5f);
    EXPECT_EQ(right->getPosition(), right->getCalcPos(SquareGameLayer::kTrayScale));
    EXPECT_EQ(right->slotRect.midX(), layer->slotRect(1).midX());
    EXPECT_EQ(fresh->getPosition(), fresh->getCalcPos(SquareGameLayer::kTrayScale));
    EXPECT_FLOAT_EQ(fresh->getScale(), SquareGameLayer::kTrayScale);
    EXPECT_FALSE(layer->bGameOver);
}

TEST_F(ClassicTurnTest, RefusedDropsReturnThePieceAndChangeNothing) {
    // A filled cell under the piece, and a drop far from every cell.
    storeGame({{5, 2}}, 30, {kSingle, kBar4Row, kBar4Col});
    MosaroComboLayer* layer = openLayer();
    const auto before = boardColors(layer);
    const auto tray = trayShapes(layer);
    clearEffects();

    dropPiece(layer, 1, 5, 4);
    EXPECT_EQ(countEffect("fangkuaianxiasongkai.mp3"), 1);
    // The cells the refused landing had marked keep the just-placed flag.
    for (int c : {1, 3, 4}) {
        EXPECT_TRUE(layer->board[5][c]->isJustPlaced) << c;
        EXPECT_FALSE(layer->board[5][c]->isMarked) << c;
    }
    EXPECT_FALSE(layer->board[5][2]->isJustPlaced);
    drag(layer->slotCentre(2), vm::Vec2(700, 1260));
    EXPECT_EQ(countEffect("fangkuaianxiasongkai.mp3"), 2);
    stepSeconds(0.5f);
    EXPECT_EQ(boardColors(layer), before);
    EXPECT_EQ(trayShapes(layer), tray);
    EXPECT_EQ(layer->score, 30);
    EXPECT_EQ(layer->selectedNode, nullptr);
    MosaroPendingNode* piece = layer->pendingNodes[1];
    EXPECT_EQ(piece->getPosition(), piece->getCalcPos(SquareGameLayer::kTrayScale));
    EXPECT_FLOAT_EQ(piece->getScale(), SquareGameLayer::kTrayScale);
}

TEST_F(ClassicTurnTest, PickingUpSwitchingAndTheDragFloor) {
    storeGame({{0, 0}}, 10, {kSingle, kBar4Row, kBar4Col});
    MosaroComboLayer* layer = openLayer();
    clearEffects();

    touchBegan(layer->slotCentre(0), 0);
    EXPECT_EQ(layer->selectedNode, layer->pendingNodes[0]);
    touchMoved(vm::Vec2(700, 1270), 0);
    touchEnded(vm::Vec2(700, 1270), 0);  // dropped on no cell: back to the tray
    touchBegan(layer->slotCentre(0), 1);
    touchBegan(layer->slotCentre(0), 2);  // the same piece again: nothing
    EXPECT_EQ(countEffect("fangkuaidianji.mp3"), 2);
    touchBegan(layer->slotCentre(2), 3);  // another piece: the first goes back
    EXPECT_EQ(layer->selectedNode, layer->pendingNodes[2]);
    EXPECT_EQ(layer->pendingNodes[0]->getLocalZOrder(), SquareGameLayer::kTrayZ);
    EXPECT_EQ(layer->pendingNodes[2]->getLocalZOrder(), SquareGameLayer::kLiftedZ);
    step(5);

    // A finger below the floor cancels the drag, whichever finger it is.
    touchMoved(vm::Vec2(300, 40), 1);
    EXPECT_EQ(layer->selectedNode, nullptr);
    touchMoved(vm::Vec2(300, 600), 3);
    EXPECT_EQ(layer->selectedNode, nullptr);
    touchEnded(vm::Vec2(300, 600), 3);
    stepSeconds(0.5f);
    EXPECT_EQ(filledCount(layer), 1);
    MosaroPendingNode* piece = layer->pendingNodes[2];
    EXPECT_EQ(piece->getPosition(), piece->getCalcPos(SquareGameLayer::kTrayScale));
}

TEST_F(ClassicTurnTest, ANewGameIgnoresTouchesWhileItsTrayGrowsIn) {
    MosaroComboLayer* layer = openLayer();  // no saved game: a new one
    ASSERT_EQ(layer->pendingNodes.size(), 3u);
    EXPECT_FALSE(layer->bTouchEnabled);
    tap(layer->slotCentre(1));
    EXPECT_EQ(layer->selectedNode, nullptr);
    EXPECT_TRUE(stepUntil([&] { return layer->bTouchEnabled; }, framesFor(0.5f) + 1));
    EXPECT_FLOAT_EQ(layer->pendingNodes[1]->getScale(), SquareGameLayer::kTrayScale);
    touchBegan(layer->slotCentre(1));
    EXPECT_EQ(layer->selectedNode, layer->pendingNodes[1]);
}

TEST_F(ClassicTurnTest, PreviewMarksTheLandingCellsAndTintsTheLinesItWouldComplete) {
    storeGame(rowCells(9, {0, 1, 2, 3}), 10, {kSingle, kBar4Row, kBar4Col});
    MosaroComboLayer* layer = openLayer();
    const vm::Vec2 from = layer->slotCentre(1);
    const vm::Vec2 to = dropPoint(layer, 1, 9, 3);
    touchBegan(from);
    for (int i = 1; i <= 8; ++i) {
        step();
        touchMoved(from + (to - from) * (static_cast<float>(i) / 8));
    }
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(layer->board[9][c]->isMarked) << c;
    for (int c = 0; c < 10; ++c) EXPECT_TRUE(layer->board[9][c]->isTipShown) << c;
    EXPECT_FALSE(layer->board[8][0]->isTipShown);
    // Moving on to a place without a line takes the tint away.
    touchMoved(layer->getPointByRowCol(4, 6) - layer->pendingNodes[1]->getOffsetSize() -
               layer->pendingNodes[1]->anchorElement->getPosition());
    EXPECT_FALSE(layer->board[9][5]->isTipShown);
    EXPECT_TRUE(layer->board[4][6]->isMarked);
    EXPECT_FALSE(layer->board[9][0]->isMarked);
}

// Every cell of the board can be reached by a finger in a portrait and in a
// landscape window: a lifted piece is held well above the finger, so the
// lowest rows need room under the board (and a drag floor below it). The
// drops that need the most: a single (the highest lift) in the bottom
// corners, the tall bar and the big square down to the bottom row.
TEST_F(ClassicTurnTest, AFingerReachesEveryBoardCornerInEveryWindowShape) {
    struct Drop {
        const char* name;
        Shape piece;
        int row, col;  // where its anchor lands
    };
    const Drop drops[] = {
        {"single, bottom left", kSingle, 9, 0},   {"single, bottom right", kSingle, 9, 9},
        {"single, top left", kSingle, 0, 0},      {"single, top right", kSingle, 0, 9},
        {"tall bar, bottom left", kBar5Col, 5, 0}, {"big square, bottom right", kSquare3, 7, 9},
        {"long bar, bottom right", kBar4Row, 9, 9},
    };
    const vm::Size windows[] = {{720, 1280}, {720, 1600}, {1600, 900}, {1920, 1080}};
    for (const vm::Size& window : windows) {
        for (const Drop& d : drops) {
            SCOPED_TRACE(std::string(d.name) + " at " + std::to_string(int(window.width)) + "x" +
                         std::to_string(int(window.height)));
            SetUp();
            vm::Director::getInstance()->setFrameSize(window.width, window.height);
            GameApplication::fitCanvasToFrame();
            storeGame({}, 10, {d.piece, kSingle, kSingle});
            MosaroComboLayer* layer = openLayer();
            ASSERT_EQ(layer->landscape, window.width > window.height);
            const int cells = layer->pendingNodes[0]->getScore();
            const vm::Vec2 finger = dropPoint(layer, 0, d.row, d.col);
            EXPECT_GE(finger.y, layer->dragFloorY) << "the finger would be under the drag floor";
            dropPiece(layer, 0, d.row, d.col);
            stepSeconds(0.5f);
            EXPECT_EQ(filledCount(layer), cells) << "the piece did not land";
            EXPECT_TRUE(filled(layer, d.row, d.col));
            TearDown();
        }
    }
}

}  // namespace
}  // namespace combotest
