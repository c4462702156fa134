// Hex cells and pieces on the live hex board: where pieces land, what they
// refuse, tray geometry, tints, and agreement with the plain hex rules.
#include <set>

#include "engine/actions/Actions.h"
#include "tests/hex/HexLayerFixture.h"

namespace hextest {
namespace {

using Cells = std::set<std::pair<int, int>>;

// Opens a layer on a record with no filled cells before each test and gives the tests helpers to
// add pieces, fill cells and read marks. Matching leaves its result as isMarked flags on the
// shared board, so tests that match repeatedly must clear the marks in between.
class HexPiecesTest : public HexLayerTest {
protected:
    void SetUp() override {
        HexLayerTest::SetUp();
        storeGame({}, 1, {kSingle, kSingle, kSingle});
        layer = openLayer();
    }
    // The tile is set before configData, which builds the piece from it. The piece becomes a child
    // of the layer but not an entry of pendingNodes, so the stored tray is unchanged.
    MosaroPendingNode_Hex* piece(Shape s) {
        MosaroPendingNode_Hex* p = MosaroPendingNode_Hex::create();
        p->tile = shapeTable().getTiles(s.group, s.index);
        p->configData();
        layer->addChild(p, 10);
        return p;
    }
    // Scans the full 10 by 10 table, one row and column beyond the playable cells, and skips
    // entries without a cell.
    Cells marked() const {
        Cells out;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                if (layer->board[r][c] && layer->board[r][c]->isMarked) out.insert({r, c});
        return out;
    }
    // Colour and occupancy are separate: setMyColor changes the look, and isFilled is what makes a
    // cell taken.
    void fill(int r, int c) {
        layer->board[r][c]->setMyColor(2);
        layer->board[r][c]->isFilled = true;
    }
    MosaroGameLayer_Hex* layer = nullptr;
};

struct Landing {
    const char* name;
    Shape shape;
    int row, col;
    Cells covers;  // empty: refused
};

// Odd rows sit half a cell to the right, so the columns below depend on the row. Under (3,3) the
// rhombus takes (4,3) and (4,4), but under (4,4) it takes (5,3) and (5,4).
TEST_F(HexPiecesTest, PiecesCoverTheCellsOfTheirShapeOnEvenAndOddRows) {
    // The refusals each hit a different limit. A rhombus at row 7 needs row 9, which has no cells,
    // and at row 8 it needs row 10, outside the table. A bar from (4,6) needs column 9, while row
    // 4 ends at column 8.
    const Landing cases[] = {
        {"rhombus, anchor on an odd row", kRhombus, 3, 3, {{3, 3}, {4, 3}, {4, 4}, {5, 3}}},
        {"rhombus, anchor on an even row", kRhombus, 4, 4, {{4, 4}, {5, 3}, {5, 4}, {6, 4}}},
        {"row bar on an odd row", kRowBar, 3, 1, {{3, 1}, {3, 2}, {3, 3}, {3, 4}}},
        {"row bar on an even row", kRowBar, 4, 5, {{4, 5}, {4, 6}, {4, 7}, {4, 8}}},
        {"single cell", kSingle, 8, 6, {{8, 6}}},
        {"rhombus leaving the bottom", kRhombus, 7, 3, {}},
        {"rhombus below the table", kRhombus, 8, 4, {}},
        {"row bar past the row's end", kRowBar, 4, 6, {}},
        {"anchor on a missing cell", kSingle, 0, 0, {}},
        {"anchor outside the table", kSingle, 10, 3, {}},
        {"row bar past the right of the table", kRowBar, 3, 7, {}},
    };
    for (const Landing& c : cases) {
        SCOPED_TRACE(c.name);
        MosaroPendingNode_Hex* p = piece(c.shape);
        // Marks of the previous case would otherwise mix with the cells this piece marks.
        layer->resetTipsTiles();
        EXPECT_EQ(p->matchTileByRowAndCol(c.row, c.col), !c.covers.empty());
        if (!c.covers.empty()) {
            EXPECT_EQ(marked(), c.covers);
        }
        p->removeFromParent();
    }
}

TEST_F(HexPiecesTest, ASingleCellTakesEveryEmptyUnmarkedCellAndNothingElse) {
    fill(2, 3);
    fill(6, 6);
    layer->board[4][4]->isMarked = true;
    MosaroPendingNode_Hex* p = piece(kSingle);
    // Runs from -1 to 10, one step outside the table on each side, so positions with no array
    // entry must be refused as well.
    for (int r = -1; r <= 10; ++r)
        for (int c = -1; c <= 10; ++c) {
            const bool expected = hx::isHexCell(r, c) && !(r == 2 && c == 3) && !(r == 6 && c == 6) && !(r == 4 && c == 4);
            EXPECT_EQ(p->matchTileByRowAndCol(r, c), expected) << r << "," << c;
            // Clears the mark left by a successful match. This is done by hand because
            // resetTipsTiles would also clear (4,4), whose mark is part of the test. The range
            // checks keep the outer positions from indexing the board.
            if (r >= 0 && r < 10 && c >= 0 && c < 10 && layer->board[r][c] && !(r == 4 && c == 4))
                layer->board[r][c]->isMarked = false;
        }
}

// Compares the live board with the plain functions fitsAt and firstFit for every shape in the
// table. The fixed seed makes a failing board come back on the next run.
TEST_F(HexPiecesTest, MatchingAgreesWithThePlainRulesOnRandomBoards) {
    srand48(7);
    for (int b = 0; b < 12; ++b) {
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c)
                if (MosaroGameElement_Hex* cell = layer->board[r][c]) {
                    cell->isMarked = false;
                    // The chance of a filled cell grows from 15 percent on the first board to 70
                    // percent on the last, so both roomy and crowded positions occur.
                    cell->isFilled = lrand48() % 100 < 15 + 5 * b;
                    cell->setMyColor(cell->isFilled ? 1 : -1);
                }
        // One snapshot serves all shapes of this board, because matching changes marks and not
        // occupancy.
        const hx::HexBoard plain = occupancy(layer);
        for (int g = 0; g < shapeTable().groupCount(); ++g)
            for (int i = 0; i < shapeTable().groupSize(g); ++i) {
                SCOPED_TRACE("board " + std::to_string(b) + " shape " + std::to_string(g) + "/" + std::to_string(i));
                MosaroPendingNode_Hex* p = piece({g, i});
                const hx::HexShape shape = hx::HexShape::fromMatrix(shapeTable().getTiles(g, i)->matrix);
                for (int r = 0; r < 10; ++r)
                    for (int c = 0; c < 10; ++c) {
                        layer->resetTipsTiles();
                        const bool fits = p->matchTileByRowAndCol(r, c);
                        ASSERT_EQ(fits, hx::fitsAt(plain, shape, r, c)) << r << "," << c;
                        if (!fits) continue;
                        Cells expected;
                        // Bits number the 9 by 9 grid row by row, so bit 40 is row 4, column 4.
                        shape.cellsAt(r, c).forEach([&](int bit) { expected.insert({bit / 9, bit % 9}); });
                        ASSERT_EQ(marked(), expected);
                    }
                // Stale marks from a drag are cleared; only the first fit stays marked.
                for (MosaroGameElement_Hex* cell : {layer->board[4][4], layer->board[0][2]})
                    if (!cell->isFilled) cell->isMarked = true;
                const hx::HexFitResult first = hx::firstFit(plain, shape);
                // noMatchTiles returns true when nothing fits. Otherwise it leaves the first
                // fitting place marked, which must be the same place that firstFit finds.
                EXPECT_EQ(p->noMatchTiles(), !first.found);
                Cells expected;
                if (first.found)
                    shape.cellsAt(first.row, first.col).forEach([&](int bit) { expected.insert({bit / 9, bit % 9}); });
                ASSERT_EQ(marked(), expected);
                p->removeFromParent();
            }
    }
}

// The offset is half the width to the left and 0.7 of the height upwards: a single cell of 120 by
// 103.5 gives (-60, 72.45). The score is the plain cell count, so a row bar gives 4.
TEST_F(HexPiecesTest, TrayGeometryFollowsTheShapeSpans) {
    struct Case {
        Shape shape;
        vm::Size size;
        vm::Vec2 origin;
    } cases[] = {
        {kSingle, {120.0f, 103.5f}, {20.0f, 13.8f}},
        {kRowBar, {240.0f, 103.5f}, {0.0f, 13.8f}},
        {{2, 0}, {160.0f, 207.0f}, {0.0f, 0.0f}},    // diagonal bar: three rows down
        {{3, 1}, {160.0f, 103.5f}, {10.0f, 41.4f}},  // two rows
        {kRhombus, {120.0f, 138.0f}, {0.0f, 13.8f}},
    };
    for (const Case& c : cases) {
        MosaroPendingNode_Hex* p = piece(c.shape);
        SCOPED_TRACE(std::to_string(c.shape.group) + "/" + std::to_string(c.shape.index));
        EXPECT_FLOAT_EQ(p->pieceSize.width, c.size.width);
        EXPECT_FLOAT_EQ(p->pieceSize.height, c.size.height);
        EXPECT_NEAR(p->getOrginPos().x, c.origin.x, 1e-4);
        EXPECT_NEAR(p->getOrginPos().y, c.origin.y, 1e-4);
        EXPECT_EQ(p->getOffsetSize(), vm::Vec2(-c.size.width / 2, c.size.height * 0.7f));
        EXPECT_EQ(p->getScore(), shapeTable().getTiles(c.shape.group, c.shape.index)->cellCount());
    }
}

TEST_F(HexPiecesTest, PiecesLandOnTheNearestCellAndLeave) {
    MosaroPendingNode_Hex* p = piece(kRhombus);
    // The piece leaves its parent at the end of the move, which drops the parent's reference. The
    // extra one keeps it alive for the checks that follow, until release.
    p->retain();
    // Anchor 20 units right of cell (5, 2).
    p->setPosition(layer->getPointByRowCol(5, 2) + vm::Vec2(20, 0) - p->anchorElement->getPosition());
    ASSERT_TRUE(p->matchTiles());
    EXPECT_EQ(p->matchRow, 5);
    EXPECT_EQ(p->matchCol, 2);
    EXPECT_EQ(p->getMatchPos(), layer->getPointByRowCol(5, 2));
    p->moveToMatch();
    stepSeconds(0.2f);
    // The piece must finish exactly on the cell, with the 20 units of offset gone.
    EXPECT_EQ(p->getPosition() + p->anchorElement->getPosition(), layer->getPointByRowCol(5, 2));
    EXPECT_EQ(p->getParent(), nullptr);
    p->release();
}

// The top row is 4 * 69 = 276 above the centre cell, so a point 400 above it is still 124 from
// that row. A refused match must leave no marks behind.
TEST_F(HexPiecesTest, MatchingFarFromEveryCellIsRefused) {
    MosaroPendingNode_Hex* p = piece(kSingle);
    p->setPosition(layer->getPointByRowCol(4, 4) + vm::Vec2(0, 400) - p->anchorElement->getPosition());
    EXPECT_FALSE(p->matchTiles());
    EXPECT_TRUE(marked().empty());
}

// The scaling is animated on the cells and not on the piece, so each check waits 0.2 seconds and
// then reads the children.
TEST_F(HexPiecesTest, TouchDownShrinksTheCellsAndTouchUpRestoresThem) {
    MosaroPendingNode_Hex* p = piece(kBentFour);
    p->touchDownEvent();
    stepSeconds(0.2f);
    for (vm::Node* child : p->getChildren()) EXPECT_FLOAT_EQ(child->getScale(), 0.8f);
    p->touchUpEvent();
    stepSeconds(0.2f);
    for (vm::Node* child : p->getChildren()) EXPECT_FLOAT_EQ(child->getScale(), 1.0f);
}

// Tints 1, 6 and 8 select their own file, while -1, 0 and 9 fall back to block_0, as does a null
// cell.
TEST_F(HexPiecesTest, TheBurstFollowsTheCrushTint) {
    MosaroGameElement_Hex* cell = layer->board[4][4];
    const std::pair<int, const char*> cases[] = {{-1, "block_0.plist"}, {0, "block_0.plist"}, {1, "block_1.plist"},
                                                 {6, "block_6.plist"},  {8, "block_8.plist"}, {9, "block_0.plist"}};
    for (const auto& [tint, file] : cases) {
        cell->tipColor = tint;
        EXPECT_EQ(MosaroGameElement_Hex::getElementParticle(cell), file) << tint;
    }
    EXPECT_EQ(MosaroGameElement_Hex::getElementParticle(nullptr), "block_0.plist");
}

// The burst file is chosen from tipColor, so the tint has to survive the removal of the colour
// sprite. The first tint also wins over a later one until hideCrushTips resets it to -1.
TEST_F(HexPiecesTest, ATintOutlivesTheColourUntilItIsHidden) {
    MosaroGameElement_Hex* cell = layer->board[4][4];
    cell->setMyColor(2);
    ASSERT_NE(cell->colorSprite, nullptr);
    cell->showCrushTips(5);
    EXPECT_EQ(cell->tipColor, 5);
    cell->showCrushTips(3);  // the first tint stays
    EXPECT_EQ(cell->tipColor, 5);
    cell->setMyColor(-1);
    EXPECT_EQ(cell->colorSprite, nullptr);
    EXPECT_EQ(cell->tipColor, 5);
    cell->hideCrushTips();
    EXPECT_EQ(cell->tipColor, -1);
    EXPECT_FALSE(cell->isTipShown);
    // Taking the colour from a cell that has none must leave it empty.
    cell->setMyColor(-1);
    EXPECT_EQ(cell->colorIndex, -1);
}

// The opacity passed to showTipsTile is read back from the shadow sprite. The colour sprite's
// position inside the cell and the cell's own z-order are fixed values.
TEST_F(HexPiecesTest, ColouredCellsCarryAShadowWhoseOpacityTheTipSets) {
    MosaroGameElement_Hex* cell = layer->board[1][1];
    cell->setMyColor(3);
    ASSERT_NE(cell->shadowSprite, nullptr);
    cell->showTipsTile(160);
    EXPECT_EQ(cell->shadowSprite->getOpacity(), 160);
    EXPECT_EQ(cell->colorSprite->getPosition(), vm::Vec2(38.5f, 42.0f));
    EXPECT_EQ(cell->getLocalZOrder(), 1);
}

// Starts the fall on one cell directly, without the game-over sequence. After 1.8 seconds it must
// be exactly 2500 lower with its x unchanged.
TEST_F(HexPiecesTest, TheGameOverFallMovesEveryCellOffTheBoard) {
    MosaroGameElement_Hex* cell = layer->board[3][3];
    const vm::Vec2 start = cell->getPosition();
    cell->runDropAction();
    stepSeconds(1.8f);
    EXPECT_EQ(cell->getPosition(), start + vm::Vec2(0, -2500));
}

}  // namespace
}  // namespace hextest
