// Pending pieces: block layout, anchors and spans of every shape, tray
// placement, drag offsets, turning, pick-up feedback and block positions.
#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/Texture.h"
#include "tests/square/SquareFixture.h"

namespace squaretest {
namespace {

// Builds pending pieces from the shared shape table and compares their layout, placement and touch
// behaviour with hand-derived numbers. The expectations in kLayouts serve three tests: the first
// layout, the layout after four turns, and the plain rules' view of the same piece. A piece gets
// its tile through setTile, and configData then turns the tile's 5 x 5 matrix into blocks, anchor,
// spans and box centre; reConfigData turns the tile and lays it out again. Tests that need a board
// call makeBoard before makePiece, because the fixture attaches a piece to the board that exists
// at that moment.
struct LayoutCase {
    int group, index;
    int anchorRow, anchorCol;
    int rows, cols;
    int cells;
    vm::Vec2 boxCenter;
};

// Read off the shape pictures: the anchor is the rightmost block of the top
// block row; the box centre is the middle of the blocks in piece space
// (matrix centre at the origin, y up, 70 a block).
const LayoutCase kLayouts[] = {
    {0, 0, 2, 2, 1, 1, 1, {0, 0}},      {1, 0, 2, 2, 1, 2, 2, {-35, 0}},    {1, 1, 1, 2, 2, 1, 2, {0, 35}},
    {2, 0, 2, 3, 1, 3, 3, {0, 0}},      {2, 1, 1, 2, 3, 1, 3, {0, 0}},      {3, 0, 0, 2, 4, 1, 4, {0, 35}},
    {3, 1, 2, 4, 1, 4, 4, {35, 0}},     {4, 0, 2, 4, 1, 5, 5, {0, 0}},      {4, 1, 0, 2, 5, 1, 5, {0, 0}},
    {5, 0, 2, 3, 2, 2, 3, {35, -35}},   {5, 1, 2, 2, 2, 2, 3, {-35, -35}},  {6, 0, 1, 3, 2, 2, 4, {35, 35}},
    {7, 0, 0, 2, 3, 3, 5, {70, 70}},    {7, 1, 2, 2, 3, 3, 5, {-70, -70}},  {7, 2, 0, 2, 3, 3, 5, {-70, 70}},
    {7, 3, 2, 4, 3, 3, 5, {70, -70}},   {8, 0, 1, 3, 3, 3, 9, {0, 0}},      {9, 0, 1, 2, 3, 2, 4, {35, 0}},
    {10, 0, 1, 3, 3, 2, 5, {35, 0}},    {11, 0, 1, 2, 3, 3, 5, {0, 0}},
};

// Covers all 20 table shapes. The spans are one less than the block counts, so they measure the
// distance from the first block row or column to the last, and a single block has spans of 0. The
// size takes its width from the columns: shape (3, 0), with 4 rows and 1 column, is 70 wide and
// 280 high. The score is one point a block.
TEST_F(SquareTest, EveryShapeLaysOutItsAnchorSpansAndBox) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(testing::Message() << "shape " << c.group << "," << c.index);
        MosaroPendingNode* piece = makePiece(c.group, c.index);
        EXPECT_EQ(piece->anchorRow, c.anchorRow);
        EXPECT_EQ(piece->anchorCol, c.anchorCol);
        ASSERT_NE(piece->anchorElement, nullptr);
        EXPECT_EQ(piece->anchorElement, piece->elementAt(c.anchorRow, c.anchorCol));
        EXPECT_EQ(piece->rows, c.rows);
        EXPECT_EQ(piece->cols, c.cols);
        EXPECT_EQ(piece->rowSpan, c.rows - 1);
        EXPECT_EQ(piece->colSpan, c.cols - 1);
        EXPECT_EQ(piece->pieceSize, vm::Size(c.cols * 70.0f, c.rows * 70.0f));
        EXPECT_EQ(piece->boxCenter, c.boxCenter);
        EXPECT_EQ(piece->cellCount, c.cells);
        EXPECT_EQ(piece->getScore(), c.cells);
        EXPECT_EQ(piece->getChildrenCount(), static_cast<size_t>(c.cells));
    }
}

// A block at (r, c) sits at ((c - 2) * 70, (2 - r) * 70), so rows run downwards while y runs
// upwards. Block (4, 2) gives (0, -140). Both the element's own position and getPointByRowCol have
// to follow this rule.
TEST_F(SquareTest, BlocksSitOnTheBoardPitchAroundTheMatrixCentre) {
    addPictures();
    MosaroPendingNode* piece = makePiece(7, 1);  // (2,0) (2,1) (2,2) (3,2) (4,2)
    const struct {
        int r, c;
        vm::Vec2 at;
    } blocks[] = {{2, 0, {-140, 0}}, {2, 1, {-70, 0}}, {2, 2, {0, 0}}, {3, 2, {0, -70}}, {4, 2, {0, -140}}};
    for (const auto& b : blocks) {
        SCOPED_TRACE(testing::Message() << b.r << "," << b.c);
        const MosaroPendingElement* e = piece->elementAt(b.r, b.c);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->getPosition(), b.at);
        EXPECT_EQ(piece->getPointByRowCol(b.r, b.c), b.at);
        EXPECT_EQ(e->getRow(), b.r);
        EXPECT_EQ(e->getCol(), b.c);
        EXPECT_EQ(e->getLocalZOrder(), 1);
        EXPECT_EQ(e->getAnchorPoint(), vm::Vec2(0.5f, 0.5f));
        EXPECT_EQ(e->getTexture()->name(), "block_7.png");
        ASSERT_NE(e->shadowSprite, nullptr);
        EXPECT_EQ(e->shadowSprite->getPosition(), vm::Vec2(-10, -15));
        EXPECT_EQ(e->shadowSprite->getLocalZOrder(), -1);
    }
    // Position (0, 0) lies inside the matrix but holds no block in this shape, while row -1 and
    // column 5 lie outside it. Callers get null in both situations and need no range check of
    // their own.
    EXPECT_EQ(piece->elementAt(0, 0), nullptr);
    EXPECT_EQ(piece->elementAt(-1, 2), nullptr);
    EXPECT_EQ(piece->elementAt(2, 5), nullptr);
    EXPECT_EQ(piece->getOrginPos(), vm::Vec2(0, 0));
}

TEST_F(SquareTest, PiecesLayOutWithoutTheirPictures) {
    // Without a call to addPictures the picture folder is empty. The block must still be 70 x 70,
    // so its size cannot depend on a loaded texture, and the shadow is simply absent.
    MosaroPendingNode* piece = makePiece(8, 0);
    EXPECT_EQ(piece->cellCount, 9);
    ASSERT_NE(piece->anchorElement, nullptr);
    EXPECT_EQ(piece->anchorElement->getContentSize(), vm::Size(70, 70));
    EXPECT_EQ(piece->anchorElement->shadowSprite, nullptr);
}

// The x offset is minus a share of the piece width, less boxCenter.x times the tray scale; the y
// offset is a share of the height, less boxCenter.y times the tray scale. The shares depend on the
// block count in that direction. For the horizontal domino, x is -(140 x 0.26) + 35 x 0.55 =
// -17.15 and y is 70 x 2 = 140.
TEST_F(SquareTest, DragOffsetFollowsWidthHeightAndTrayScale) {
    const struct {
        int group, index;
        float trayScale;
        vm::Vec2 offset;
    } cases[] = {
        {1, 0, 0.55f, {-17.15f, 140.0f}},   // horizontal domino
        {8, 0, 0.55f, {-25.2f, 180.6f}},    // 3 x 3 square
        {0, 0, 0.55f, {-25.2f, 140.0f}},    // single block
        {3, 0, 0.55f, {-25.2f, 193.55f}},   // vertical four: 280 x 0.76 - 35 x 0.55
        {4, 0, 0.55f, {-35.0f, 140.0f}},    // horizontal five
        {4, 1, 0.55f, {-25.2f, 245.0f}},    // vertical five
        {7, 0, 0.45f, {-56.7f, 149.1f}},    // corner: box (70, 70) at the classic tray scale
        {5, 0, 0.55f, {-55.65f, 159.25f}},  // small corner: 140 x 0.26 + 19.25, 140 x 1 + 19.25
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << c.group << "," << c.index);
        MosaroPendingNode* piece = makePiece(c.group, c.index);
        EXPECT_EQ(piece->trayScale, 0.55f);
        // Called for its side effect: it stores the tray scale that getOffsetSize, which takes no
        // argument, then uses. Before the call the piece still has its default of 0.55, so the
        // 0.45 case would fail without it.
        piece->getCalcPos(c.trayScale);
        const vm::Vec2 offset = piece->getOffsetSize();
        EXPECT_NEAR(offset.x, c.offset.x, 1e-3);
        EXPECT_NEAR(offset.y, c.offset.y, 1e-3);
    }
}

// The node's origin is the matrix centre, not the middle of the blocks, so the position must be
// the slot centre minus boxCenter times the scale. At 0.45 the shift is 70 x 0.45 = 31.5, and at
// 0.55 it is 38.5.
TEST_F(SquareTest, TrayPositionCentresTheBlocksOnTheSlot) {
    MosaroPendingNode* piece = makePiece(7, 0);  // box centre (70, 70)
    piece->homePos = vm::Vec2(425, 300);
    const vm::Vec2 home = piece->getCalcPos(0.45f);
    EXPECT_EQ(home, vm::Vec2(425 - 31.5f, 300 - 31.5f));
    EXPECT_EQ(piece->trayScale, 0.45f);
    // Unlike getCalcPos, which returns the position, this call moves the node itself.
    piece->reCalcPosition(0.55f);
    EXPECT_EQ(piece->getPosition(), vm::Vec2(425 - 38.5f, 300 - 38.5f));
    EXPECT_EQ(piece->trayScale, 0.45f);  // only getCalcPos remembers the scale
    piece->setScale(0.55f);
    // Drawn at that scale, the middle of the blocks is the slot centre.
    const vm::Vec2 middle = piece->convertToWorldSpace(piece->boxCenter);
    EXPECT_NEAR(middle.x, 425, 1e-3);
    EXPECT_NEAR(middle.y, 300, 1e-3);
}

TEST_F(SquareTest, AllValidPositionsAreTheBlockCentresInRowMajorOrder) {
    makeBoard();
    MosaroPendingNode* piece = makePiece(5, 1);  // (2,1) (2,2) (3,2)
    piece->setPosition(200, 400);
    piece->setScale(0.5f);
    // The dummy entry shows that getAllValidPos appends and keeps what the caller already had in
    // the list. At scale 0.5 a block 70 units from the matrix centre lies 35 away, so (2, 1) lands
    // at x = 200 - 35 = 165 and (3, 2) at y = 400 - 35 = 365.
    std::vector<vm::Vec2> list = {vm::Vec2(-1, -1)};
    piece->getAllValidPos(list);
    const std::vector<vm::Vec2> expected = {{-1, -1}, {165, 400}, {200, 400}, {200, 365}};
    EXPECT_EQ(list, expected);
}

TEST_F(SquareTest, PickUpShrinksTheBlocksAndReleaseRestoresThem) {
    makeBoard();
    MosaroPendingNode* piece = makePiece(6, 0);
    const struct {
        bool down;
        float scale;
    } steps[] = {{true, 0.8f}, {false, 1.0f}, {true, 0.8f}};
    // Each change must be finished within 0.1 seconds. The last step leaves the blocks shrunk, so
    // the release after the loop starts from 0.8.
    for (const auto& s : steps) {
        if (s.down) piece->touchDownEvent();
        else piece->touchUpEvent();
        stepSeconds(0.1f);
        for (vm::Node* block : piece->getChildren()) EXPECT_FLOAT_EQ(block->getScale(), s.scale);
    }
    // A release in the middle of the shrink stops it and grows back.
    piece->touchUpEvent();
    step(3);
    // No frame is stepped between these two events. If the release did not stop the shrink, both
    // actions would run on the same blocks and the shrink could end last, leaving them at 0.8.
    piece->touchDownEvent();
    piece->touchUpEvent();
    stepSeconds(0.1f);
    for (vm::Node* block : piece->getChildren()) EXPECT_FLOAT_EQ(block->getScale(), 1.0f);
}

struct TurnCase {
    int group, index;
    int turnedGroup, turnedIndex;  // the table shape one quarter turn gives
};

// The turn is clockwise and maps matrix position (r, c) to (c, 4 - r). The corner (7, 0) has an
// arm end at (0, 2), which moves to (2, 4), the anchor of (7, 3). The four corners form the cycle
// 0, 3, 1, 2 and back to 0, and the 3 x 3 square and the plus map onto themselves.
TEST_F(SquareTest, AQuarterTurnLaysOutTheTurnedShape) {
    const TurnCase cases[] = {{1, 0, 1, 1}, {2, 0, 2, 1}, {4, 0, 4, 1}, {7, 0, 7, 3}, {7, 3, 7, 1}, {7, 1, 7, 2},
                              {7, 2, 7, 0}, {8, 0, 8, 0}, {11, 0, 11, 0}};
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << c.group << "," << c.index);
        MosaroPendingNode* piece = MosaroPendingNode::create();
        // The piece gets a clone, and passing true marks it as the piece's own, so turning it has
        // no link to the table entry it came from.
        auto* copy = new MosaroPendingTile();
        copy->cloneData(*shapeTable().getTiles(c.group, c.index));
        piece->setTile(copy, true);
        piece->configData();
        piece->reConfigData();
        // The expected piece comes straight from the table and has never been turned, so a turned
        // layout is compared with a fresh one.
        const MosaroPendingNode* expected = makePiece(c.turnedGroup, c.turnedIndex);
        EXPECT_TRUE(piece->tile->sameMatrix(*expected->tile));
        EXPECT_EQ(piece->anchorRow, expected->anchorRow);
        EXPECT_EQ(piece->anchorCol, expected->anchorCol);
        EXPECT_EQ(piece->rows, expected->rows);
        EXPECT_EQ(piece->cols, expected->cols);
        EXPECT_EQ(piece->boxCenter, expected->boxCenter);
        EXPECT_EQ(piece->tile->group, c.group);  // the colour stays
    }
}

TEST_F(SquareTest, FourTurnsGiveBackEveryShapeAndItsLayout) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(testing::Message() << "shape " << c.group << "," << c.index);
        MosaroPendingNode* piece = MosaroPendingNode::create();
        auto* copy = new MosaroPendingTile();
        copy->cloneData(*shapeTable().getTiles(c.group, c.index));
        piece->setTile(copy, true);
        piece->configData();
        // Inside the loop only the counts are checked, because a turn about the matrix centre can
        // give a placement the table does not hold. The vertical domino (1, 1) covers (1, 2) and
        // (2, 2); one turn gives (2, 2) and (2, 3), while the table's horizontal domino covers (2,
        // 1) and (2, 2).
        for (int turn = 0; turn < 4; ++turn) {
            piece->reConfigData();
            EXPECT_EQ(piece->cellCount, c.cells);
            EXPECT_EQ(piece->getChildrenCount(), static_cast<size_t>(c.cells));
        }
        EXPECT_TRUE(piece->tile->sameMatrix(*shapeTable().getTiles(c.group, c.index)));
        EXPECT_EQ(piece->anchorRow, c.anchorRow);
        EXPECT_EQ(piece->anchorCol, c.anchorCol);
        EXPECT_EQ(piece->rows, c.rows);
        EXPECT_EQ(piece->cols, c.cols);
        EXPECT_EQ(piece->boxCenter, c.boxCenter);
        // Every turn lays the blocks out again, so the anchor pointer must refer to a block of the
        // current layout and not to one from before the turn.
        EXPECT_EQ(piece->anchorElement, piece->elementAt(c.anchorRow, c.anchorCol));
    }
}

// makePiece hands the piece the table's own entry without ownership, and that table is one static
// object used by all these tests. The piece therefore has to switch to its own copy before it
// turns, or the change would reach every other user of the entry.
TEST_F(SquareTest, TurningATableShapeNeverChangesTheTable) {
    MosaroPendingNode* piece = makePiece(7, 0);
    MosaroPendingTile* entry = shapeTable().getTiles(7, 0);
    MosaroPendingTile before;
    before.cloneData(*entry);
    piece->reConfigData();
    EXPECT_TRUE(entry->sameMatrix(before));
    EXPECT_NE(piece->tile, entry);
    EXPECT_TRUE(piece->ownsTile);
    EXPECT_TRUE(piece->tile->sameMatrix(*shapeTable().getTiles(7, 3)));
}

TEST_F(SquareTest, ASecondLayoutReplacesTheFirst) {
    MosaroPendingNode* piece = makePiece(8, 0);
    // makePiece has already laid the piece out once. A second layout that failed to remove the
    // first blocks would leave 18 children.
    piece->configData();
    EXPECT_EQ(piece->getChildrenCount(), 9u);
    EXPECT_EQ(piece->cellCount, 9);
}

// With no tile set, both layout calls must do nothing and the queries must give the answers of a
// piece that fits nowhere. Note the opposite senses: the match calls return false, while
// comboNoMatchTiles returns true.
TEST_F(SquareTest, APieceWithoutAShapeLaysOutNothingAndFitsNowhere) {
    SquareTestBoard* b = makeBoard();
    MosaroPendingNode* piece = MosaroPendingNode::create();
    b->addChild(piece);
    piece->configData();
    piece->reConfigData();
    EXPECT_EQ(piece->cellCount, 0);
    EXPECT_EQ(piece->getChildrenCount(), 0u);
    EXPECT_EQ(piece->anchorElement, nullptr);
    // The board is empty, so (4, 4) is free and the refusal can only come from the missing shape.
    EXPECT_FALSE(piece->comboMatchTileByRowAndCol(4, 4));
    EXPECT_FALSE(piece->comboMatchTiles());
    EXPECT_TRUE(piece->comboNoMatchTiles());
    std::vector<vm::Vec2> list;
    piece->getAllValidPos(list);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(piece->plainShape().empty());
}

TEST_F(SquareTest, PlainShapeHasThePiecesAnchorAndBlocks) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(testing::Message() << "shape " << c.group << "," << c.index);
        MosaroPendingNode* piece = makePiece(c.group, c.index);
        const sq::SquareShape shape = piece->plainShape();
        EXPECT_EQ(shape.anchorRow(), piece->anchorRow);
        EXPECT_EQ(shape.anchorCol(), piece->anchorCol);
        EXPECT_EQ(shape.cellCount(), piece->cellCount);
        // Offsets are relative to the anchor, so columns to its left are negative. In the 3 x 3
        // square the anchor is (1, 3), and the block at (3, 1) has the offset (2, -2). Together
        // with the equal counts this ties the plain shape to the laid-out blocks.
        for (const sq::CellOffset& o : shape)
            EXPECT_NE(piece->elementAt(piece->anchorRow + o.dr, piece->anchorCol + o.dc), nullptr);
    }
}

}  // namespace
}  // namespace squaretest
