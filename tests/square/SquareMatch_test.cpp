// Matching pieces onto a square board: the test at a position with its
// marks, the landing preview at the finger, fit-anywhere, the snap into place,
// the score-popup point, and which live layer each member family reads.
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "tests/square/SquareFixture.h"

namespace squaretest {
namespace {

using Cells = std::initializer_list<std::pair<int, int>>;

// One row of the position table. The marks are part of the expected result for refused positions
// too, since a test that gives up part way leaves the marks it has set so far.
struct PositionCase {
    const char* name;
    int group, index;
    std::vector<std::pair<int, int>> filled;
    std::vector<std::pair<int, int>> missing;  // positions without a cell
    int row, col;                              // board cell under the anchor
    bool fits;
    std::vector<std::pair<int, int>> marked;   // marks the test leaves
};

// Builds the expected mask with one bit per (row, column) pair, so neither the order of the pairs
// nor a repeated pair matters when it is compared with the board's marks.
sq::BoardMask maskOf(const std::vector<std::pair<int, int>>& at) {
    sq::BoardMask m;
    for (auto [r, c] : at) m.set(sq::cellBit(r, c));
    return m;
}

// Vertical three: anchor (1,2), blocks one and two rows below it.
// Horizontal three: anchor (2,3), blocks one and two columns left of it.
// 3 x 3: anchor (1,3), the top right block.
const PositionCase kPositions[] = {
    {"vertical three at row 7 fits", 2, 1, {}, {}, 7, 4, true, {{7, 4}, {8, 4}, {9, 4}}},
    {"vertical three at row 8 leaves the board", 2, 1, {}, {}, 8, 4, false, {{8, 4}, {9, 4}}},
    {"vertical three on a filled last cell", 2, 1, {{9, 4}}, {}, 7, 4, false, {{7, 4}, {8, 4}}},
    {"horizontal three fits at the left edge", 2, 0, {}, {}, 4, 2, true, {{4, 0}, {4, 1}, {4, 2}}},
    {"horizontal three leaves the left edge", 2, 0, {}, {}, 4, 1, false, {}},
    {"a filled cell inside a row keeps the row's other marks", 2, 0, {{4, 4}}, {}, 4, 5, false, {{4, 3}, {4, 5}}},
    {"3 x 3 overlapping one cell marks the rows tested so far", 8, 0, {{2, 2}}, {}, 1, 3, false,
     {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 3}}},
    {"3 x 3 in the top left corner", 8, 0, {}, {}, 0, 2, true,
     {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}},
    {"3 x 3 leaves the bottom", 8, 0, {}, {}, 8, 2, false, {{8, 0}, {8, 1}, {8, 2}, {9, 0}, {9, 1}, {9, 2}}},
    {"filled anchor cell", 0, 0, {{5, 5}}, {}, 5, 5, false, {}},
    {"anchor outside the board", 0, 0, {}, {}, 10, 0, false, {}},
    {"anchor at a negative column", 0, 0, {}, {}, 0, -1, false, {}},
    {"anchor on a position without a cell", 1, 0, {}, {{3, 3}}, 3, 3, false, {}},
    {"a block on a position without a cell", 1, 0, {}, {{3, 2}}, 3, 3, false, {{3, 3}}},
    {"corner with arms up and right at the bottom right", 7, 0, {}, {}, 7, 7, true,
     {{7, 7}, {8, 7}, {9, 7}, {9, 8}, {9, 9}}},
    {"corner with arms left and down leaves the bottom", 7, 1, {}, {}, 8, 5, false, {{8, 3}, {8, 4}, {8, 5}, {9, 5}}},
};

// Checks the answer and the marks left behind, which depend on why a position is refused. A filled
// or missing cell fails its row only after the whole row is tested: the 3 x 3 at (1,3) meets the
// filled (2,2), still marks (2,1) and (2,3), and never reaches row 3. A block outside the board
// ends the test at once: the horizontal three at (4,1) starts at column -1 and marks nothing. A
// refused anchor cell also leaves no marks.
TEST_F(SquareTest, TestAtAPositionAnswersAndMarks) {
    for (const PositionCase& c : kPositions) {
        SCOPED_TRACE(c.name);
        // Each case gets its own board and piece, because marks left by one case would refuse
        // cells in the next.
        SquareTestBoard* b = makeBoard();
        for (auto [r, col] : c.filled) b->fill(r, col);
        for (auto [r, col] : c.missing) b->removeCell(r, col);
        MosaroPendingNode* piece = makePiece(c.group, c.index);
        EXPECT_EQ(piece->comboMatchTileByRowAndCol(c.row, c.col), c.fits);
        EXPECT_EQ(b->marked(), maskOf(c.marked));
        EXPECT_EQ(b->resets, 0);  // the test itself never clears the preview
        clearSlots(b);
    }
}

// A marked cell refuses a block just as a filled one does. Callers that test several positions
// must therefore clear the preview in between, or account for the marks of the earlier tests.
TEST_F(SquareTest, TestAtAPositionRefusesAMarkedAnchorCell) {
    SquareTestBoard* b = makeBoard();
    MosaroPendingNode* piece = makePiece(0, 0);
    // Only the mark is set and the cell stays unfilled, so the refusal at (2,2) can come from
    // nothing but the mark.
    b->cellAt(2, 2)->isMarked = true;
    EXPECT_FALSE(piece->comboMatchTileByRowAndCol(2, 2));
    EXPECT_TRUE(piece->comboMatchTileByRowAndCol(2, 3));
    // A second test without clearing the preview finds its own marks.
    EXPECT_FALSE(piece->comboMatchTileByRowAndCol(2, 3));
}

// Cells lie 70 units apart and y grows upwards, so the cell below is at -70. The cases bracket the
// snap distance: 29 units off on both axes is about 41.01 away and still snaps, while 42 does not.
// On a tie between two cells the one earlier in row-major order wins, so halfway to the left gives
// (3,3) and halfway to the right stays at (3,4).
TEST_F(SquareTest, LandingPreviewSnapsTheAnchorToTheNearestCell) {
    const vm::Vec2 centre34 = SquareTestBoard::pointOf(3, 4);
    const struct {
        const char* name;
        vm::Vec2 at;
        bool fits;
        int row, col;
    } cases[] = {
        {"on the centre", centre34, true, 3, 4},
        {"a little off", centre34 + vm::Vec2(20, -20), true, 3, 4},
        {"halfway to the right neighbour", centre34 + vm::Vec2(35, 0), true, 3, 4},
        {"halfway to the left neighbour", centre34 + vm::Vec2(-35, 0), true, 3, 3},
        {"halfway to the cell below", centre34 + vm::Vec2(0, -35), true, 3, 4},
        {"halfway to the cell above", centre34 + vm::Vec2(0, 35), true, 2, 4},
        {"on the corner of four cells, 49.5 units from each", centre34 + vm::Vec2(35, -35), false, -1, -1},
        {"29 units off diagonally", centre34 + vm::Vec2(-29, -29), true, 3, 4},
        {"41 units left of column 0", SquareTestBoard::pointOf(3, 0) + vm::Vec2(-41, 0), true, 3, 0},
        {"42 units left of column 0", SquareTestBoard::pointOf(3, 0) + vm::Vec2(-42, 0), false, -1, -1},
        {"42 units above row 0", SquareTestBoard::pointOf(0, 6) + vm::Vec2(0, 42), false, -1, -1},
        {"far off the board", vm::Vec2(-500, -500), false, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SquareTestBoard* b = makeBoard();
        b->previewColor = 0;
        MosaroPendingNode* piece = makePiece(0, 0);
        putAnchorAt(piece, c.at);
        // A refused preview does not write these fields, so the preset -1 is what the refused
        // cases expect to read back.
        piece->matchRow = piece->matchCol = -1;
        EXPECT_EQ(piece->comboMatchTiles(), c.fits);
        // The old preview is cleared exactly once per call, whether or not the piece fits, while
        // blocks are shown only after a fit.
        EXPECT_EQ(b->resets, 1);
        EXPECT_EQ(b->shows, c.fits ? 1 : 0);
        EXPECT_EQ(piece->matchRow, c.row);
        EXPECT_EQ(piece->matchCol, c.col);
        // With a single block on an empty board, a refusal here means that no cell was near
        // enough, so no position was tested and no mark is left.
        EXPECT_EQ(b->marked(), c.fits ? cellsMask({{c.row, c.col}}) : sq::BoardMask{});
        clearSlots(b);
    }
}

// The anchor of the 3 x 3 is its top right block, so the anchor at (4,6) covers rows 4 to 6 and
// columns 4 to 6, the range the loops walk.
TEST_F(SquareTest, LandingPreviewShowsTranslucentBlocksOfThePiece) {
    addPictures();
    SquareTestBoard* b = makeBoard();
    // The marked cells must take over the board's preview colour; a cell whose preview has been
    // cleared goes back to -1.
    b->previewColor = 8;
    MosaroPendingNode* piece = makePiece(8, 0);
    putAnchorAt(piece, b->getPointByRowCol(4, 6));
    ASSERT_TRUE(piece->comboMatchTiles());
    for (int r = 4; r <= 6; ++r) {
        for (int c = 4; c <= 6; ++c) {
            const MosaroGameElement* cell = b->cellAt(r, c);
            EXPECT_EQ(cell->colorIndex, 8);
            // The assertion ends the test when the sprite is null, before the opacity check below
            // would dereference it.
            ASSERT_NE(cell->colorSprite, nullptr);
            EXPECT_EQ(cell->colorSprite->getOpacity(), 160);
            EXPECT_EQ(cell->shadowSprite->getOpacity(), 160);
        }
    }
    // Moving on clears the old preview first.
    putAnchorAt(piece, b->getPointByRowCol(0, 2));
    ASSERT_TRUE(piece->comboMatchTiles());
    EXPECT_EQ(b->cellAt(5, 5)->colorIndex, -1);
    // The second landing covers rows and columns 0 to 2 and shares no cell with the first, so an
    // exact match of the masks also proves that all nine old marks are gone.
    EXPECT_EQ(b->marked(), piece->plainShape().cellsAt(0, 2));
}

// A refusal shows no blocks, yet it neither removes the marks it set on the way nor forgets the
// match found before it. Code that runs after a refused preview must expect both to be there.
TEST_F(SquareTest, ARefusedPreviewLeavesItsMarksForTheDrop) {
    SquareTestBoard* b = makeBoard();
    b->fill(2, 2);
    MosaroPendingNode* piece = makePiece(8, 0);
    // Sets up an earlier match at (7,7), well away from the anchor cell (1,3) used below, so that
    // any write during the refused preview would show up.
    piece->matchRow = 7;
    piece->matchCol = 7;
    putAnchorAt(piece, b->getPointByRowCol(1, 3));
    EXPECT_FALSE(piece->comboMatchTiles());
    EXPECT_EQ(b->shows, 0);
    EXPECT_EQ(b->marked(), cellsMask({{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 3}}));
    EXPECT_EQ(piece->matchRow, 7);  // the last successful match is kept
    EXPECT_EQ(piece->matchCol, 7);
}

// Compares the piece's own search with fitsAnywhere from the rules code, shape by shape on the
// same board, so that the two implementations cannot drift apart unnoticed.
TEST_F(SquareTest, FitAnywhereOnFullEmptyAndNearlyFullBoards) {
    struct Case {
        const char* name;
        bool full;
        std::vector<std::pair<int, int>> freeCells;  // on a full board
    };
    const Case cases[] = {
        {"empty board", false, {}},
        {"full board", true, {}},
        {"one free cell", true, {{6, 3}}},
        {"two free cells side by side", true, {{9, 8}, {9, 9}}},
        {"two free cells one above the other", true, {{0, 0}, {1, 0}}},
        {"a free 3 x 3 in the corner", true,
         {{7, 7}, {7, 8}, {7, 9}, {8, 7}, {8, 8}, {8, 9}, {9, 7}, {9, 8}, {9, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SquareTestBoard* b = makeBoard();
        if (c.full) b->fillAll();
        for (auto [r, col] : c.freeCells) b->cellAt(r, col)->isFilled = false;
        // The occupancy is taken once per board and serves all nine shapes, because the searches
        // below only test pieces and never drop one.
        const sq::SquareBoard plain = sq::occupancyOf(*b);
        for (const auto& [group, index] : std::vector<std::pair<int, int>>{
                 {0, 0}, {1, 0}, {1, 1}, {2, 0}, {4, 1}, {6, 0}, {7, 3}, {8, 0}, {11, 0}}) {
            SCOPED_TRACE(testing::Message() << "shape " << group << "," << index);
            MosaroPendingNode* piece = makePiece(group, index);
            const bool expectNone = !sq::fitsAnywhere(plain, piece->plainShape());
            // The member answers the opposite question to fitsAnywhere: true means that no
            // position takes the piece.
            EXPECT_EQ(piece->comboNoMatchTiles(), expectNone);
            // The expected value comes from code as well, so it is pinned at both extremes: a full
            // board must take none of the shapes and an empty one must take each of them.
            if (c.full && c.freeCells.empty()) {
                EXPECT_TRUE(expectNone);
            }
            if (!c.full) {
                EXPECT_FALSE(expectNone);
            }
            // Takes the piece off before the next shape is made, so the pieces do not pile up
            // within one board's case.
            piece->removeFromParent();
        }
        clearSlots(b);
    }
}

// Anchors (0,0) to (0,2) are filled, and at (0,3) the left block would lie on the filled (0,2), so
// (0,4) is the first fit. As the preview is cleared only once, the refused try at (0,3) must not
// leave a mark that would then refuse (0,4).
TEST_F(SquareTest, FitAnywhereStopsAtTheFirstFitWithItsMarks) {
    SquareTestBoard* b = makeBoard();
    b->fill({{0, 0}, {0, 1}, {0, 2}, {1, 0}});
    MosaroPendingNode* piece = makePiece(1, 0);  // horizontal domino, anchor on the right block
    EXPECT_FALSE(piece->comboNoMatchTiles());
    EXPECT_EQ(b->marked(), cellsMask({{0, 3}, {0, 4}}));  // anchor (0,4) is the first in row-major order
    EXPECT_EQ(b->resets, 1);  // cleared once, not before each position
}

// The popup row is the last row of the piece, while the column is counted from the anchor: one
// further right for the horizontal three and the 3 x 3, two for the horizontal five, none for the
// vertical three. The 3 x 3 anchored at (1,3) covers columns 1 to 3, so its point (3,4) lies one
// column outside the piece.
TEST_F(SquareTest, ScorePopupPointIsBelowAndRightOfTheMatch) {
    const struct {
        const char* name;
        int group, index;
        int row, col;
        int popupRow, popupCol;
    } cases[] = {
        {"horizontal three", 2, 0, 4, 5, 4, 6},
        {"vertical three", 2, 1, 7, 2, 9, 2},
        {"3 x 3", 8, 0, 1, 3, 3, 4},
        {"single block", 0, 0, 0, 0, 0, 0},
        {"horizontal five", 4, 0, 6, 4, 6, 6},
        {"T", 9, 0, 2, 2, 4, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SquareTestBoard* b = makeBoard();
        MosaroPendingNode* piece = makePiece(c.group, c.index);
        putAnchorAt(piece, b->getPointByRowCol(c.row, c.col));
        ASSERT_TRUE(piece->comboMatchTiles());
        EXPECT_EQ(piece->comboGetMatchPos(), b->getPointByRowCol(c.popupRow, c.popupCol));
        clearSlots(b);
    }
}

// The piece starts about 32 units off its cell, close enough to snap. The move takes time: after
// three steps the piece is still on the board, and within a further 0.1 seconds it has removed
// itself.
TEST_F(SquareTest, SnapIntoPlaceLandsTheAnchorOnItsCellAndLeaves) {
    SquareTestBoard* b = makeBoard();
    MosaroPendingNode* piece = makePiece(7, 0);  // anchor block (0,2), 140 above the piece's centre
    // Holds a reference of its own, because the board lets go of the piece when it leaves and the
    // checks at the end still read it.
    vm::RefPtr<MosaroPendingNode> keep(piece);
    const vm::Vec2 cell = b->getPointByRowCol(5, 6);
    putAnchorAt(piece, cell + vm::Vec2(20, 25));
    ASSERT_TRUE(piece->comboMatchTiles());
    piece->comboMoveToMatch();
    step(3);
    EXPECT_EQ(piece->getParent(), b);
    stepSeconds(0.1f);
    EXPECT_EQ(piece->getParent(), nullptr);
    // The anchor's position is relative to the piece, so the sum of the two is the point that has
    // to land on the cell; the piece's own centre ends up elsewhere.
    EXPECT_EQ(piece->getPosition() + piece->anchorElement->getPosition(), cell);
}

// Which gEnv slot each member family reads.
struct Family {
    const char* name;
    // The slot in which makeBoard registers a board for this family.
    Layer layer;
    bool (MosaroPendingNode::*atPosition)(int, int);
    bool (MosaroPendingNode::*preview)();
    // True when there is no room, the reverse of the two members above, so a family without a
    // board answers true here and false there.
    bool (MosaroPendingNode::*fitsNowhere)();
    void (MosaroPendingNode::*snap)();
    vm::Vec2 (MosaroPendingNode::*popup)();
};

// Each family has exactly one row, since the test below recognises a board's owner by the address
// of its row.
const Family kFamilies[] = {
    {"classic", Layer::Combo, &MosaroPendingNode::comboMatchTileByRowAndCol, &MosaroPendingNode::comboMatchTiles,
     &MosaroPendingNode::comboNoMatchTiles, &MosaroPendingNode::comboMoveToMatch, &MosaroPendingNode::comboGetMatchPos},
    {"bomb", Layer::Bomb, &MosaroPendingNode::bombMatchTileByRowAndCol, &MosaroPendingNode::bombMatchTiles,
     &MosaroPendingNode::bombNoMatchTiles, &MosaroPendingNode::bombMoveToMatch, &MosaroPendingNode::bombGetMatchPos},
    {"rotate", Layer::Rotate, &MosaroPendingNode::rotateMatchTileByRowAndCol, &MosaroPendingNode::rotateMatchTiles,
     &MosaroPendingNode::rotateNoMatchTiles, &MosaroPendingNode::rotateMoveToMatch,
     &MosaroPendingNode::rotateGetMatchPos},
};

// Tries all nine pairs of a registered board and a member family. The horizontal three at (4,7)
// covers columns 5 to 7, right beside the filled (4,4), so it fits for the owner; the other two
// families must behave as if there were no board.
TEST_F(SquareTest, EachMemberFamilyReadsOnlyItsOwnLayer) {
    for (const Family& owner : kFamilies) {
        SCOPED_TRACE(owner.name);
        SquareTestBoard* b = makeBoard(owner.layer);
        b->fill(4, 4);
        for (const Family& f : kFamilies) {
            SCOPED_TRACE(testing::Message() << "members of " << f.name);
            // Both references point into kFamilies, so equal addresses mean the same family.
            const bool own = &f == &owner;
            MosaroPendingNode* piece = makePiece(2, 0);
            vm::RefPtr<MosaroPendingNode> keep(piece);  // read after it leaves the board
            putAnchorAt(piece, b->getPointByRowCol(4, 7));
            EXPECT_EQ((piece->*f.atPosition)(4, 7), own);
            // The owner's test has just marked (4,5) to (4,7). Without clearing, the next test
            // would be refused by the mark on its anchor (4,5) and would say nothing about the
            // filled cell.
            b->clearMarks();
            EXPECT_FALSE((piece->*f.atPosition)(4, 5));  // covers the filled cell
            // Needs no clearing beforehand even though the refused test may have left marks,
            // because the preview clears the old ones itself.
            EXPECT_EQ((piece->*f.preview)(), own);
            EXPECT_EQ((piece->*f.fitsNowhere)(), !own);
            // The popup is one column right of the anchor, hence (4,8); without its board the
            // family returns the zero point.
            EXPECT_EQ((piece->*f.popup)(), own ? b->getPointByRowCol(4, 8) : vm::Vec2());
            (piece->*f.snap)();
            stepSeconds(0.1f);
            EXPECT_EQ(piece->getParent(), nullptr);  // with or without a board the piece leaves
        }
        clearSlots(b);
    }
}

// The board is in the scene and is handed to the piece, but it is not registered in a layer slot
// as makeBoard would do. The members must look up their layer and not fall back on the board the
// piece sits on.
TEST_F(SquareTest, WithoutAnyLayerNothingFits) {
    SquareTestBoard* b = SquareTestBoard::create();
    runInScene(b);
    MosaroPendingNode* piece = makePiece(0, 0, b);
    putAnchorAt(piece, b->getPointByRowCol(0, 0));
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        EXPECT_FALSE((piece->*f.atPosition)(0, 0));
        EXPECT_FALSE((piece->*f.preview)());
        EXPECT_TRUE((piece->*f.fitsNowhere)());
        EXPECT_EQ((piece->*f.popup)(), vm::Vec2());
    }
    // No reset was counted for any family, so neither the preview nor the search reached this
    // board by another way.
    EXPECT_EQ(b->resets, 0);
}

}  // namespace
}  // namespace squaretest
