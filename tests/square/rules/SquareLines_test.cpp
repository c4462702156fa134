// Square lines, scoring and playing a placement.
#include "square/rules/SquareLines.h"

#include <gtest/gtest.h>

#include <vector>

#include "square/rules/SquareMove.h"
#include "tests/square/rules/SquareRulesTestShapes.h"
#include "square/rules/SquareScore.h"

namespace velmora::square {
namespace {

using namespace testing_shapes;

// In both masks bit k stands for row or column k, so 1 << 3 means that row 3 is full.
struct LinesCase {
    const char* name;
    const char* rows[10];
    uint16_t fullRows, fullCols;
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class FullLinesTest : public testing::TestWithParam<LinesCase> {};

// A line is full when none of its cells is still open and at least one is filled. Missing cells
// therefore do not block row 1 of the last case, but row 0, which has no cells at all, is not
// reported.
TEST_P(FullLinesTest, FindsRowsAndColumns) {
    const LinesCase& c = GetParam();
    const FullLines lines = findFullLines(board(c.rows));
    EXPECT_EQ(lines.rows, c.fullRows) << c.name;
    EXPECT_EQ(lines.cols, c.fullCols) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FullLinesTest,
    testing::Values(
        LinesCase{"empty",
                  {"..........", "..........", "..........", "..........", "..........", "..........",
                   "..........", "..........", "..........", ".........."},
                  0, 0},
        LinesCase{"row 3 and nearly row 4",
                  {"..........", "..........", "..........", "##########", "#########.", "..........",
                   "..........", "..........", "..........", ".........."},
                  1 << 3, 0},
        LinesCase{"column 0 and column 9, the word boundary row included",
                  {"#........#", "#........#", "#........#", "#........#", "#........#", "#........#",
                   "#........#", "#........#", "#........#", "#........#"},
                  0, (1 << 0) | (1 << 9)},
        LinesCase{"last row and a crossing column",
                  {".....#....", ".....#....", ".....#....", ".....#....", ".....#....", ".....#....",
                   ".....#....", ".....#....", ".....#....", "##########"},
                  1 << 9, 1 << 5},
        LinesCase{"a missing cell counts as done, an all-missing row does not",
                  {"xxxxxxxxxx", "####x#####", "..........", "..........", "..........", "..........",
                   "..........", "..........", "..........", ".........."},
                  1 << 1, 0}));

// Fixes the order of the list: rows 0 to 9 come first and columns 0 to 9 after them, with the flag
// in LineRef set for columns.
TEST(SquareLines, FullBoardListsRowsThenColumns) {
    const LineList list = orderedLines(findFullLines(fullBoard()));
    // Must be an assertion that ends the test, since the loop reads entries up to index 19.
    ASSERT_EQ(list.size, 20);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(list.items[static_cast<size_t>(k)], (LineRef{false, k}));
        EXPECT_EQ(list.items[static_cast<size_t>(10 + k)], (LineRef{true, k}));
    }
    EXPECT_EQ(lineCells(findFullLines(fullBoard())), BoardMask::all());
}

TEST(SquareLines, LineMasksHoldTenCells) {
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(rowMask(k).count(), 10);
        EXPECT_EQ(columnMask(k).count(), 10);
        EXPECT_TRUE(rowMask(k).test(k, 9));
        EXPECT_TRUE(columnMask(k).test(9, k));
    }
    // An index outside 0 to 9 gives an empty mask, so it cannot touch cells of other lines.
    EXPECT_TRUE(rowMask(10).none());
    EXPECT_TRUE(columnMask(-1).none());
}

struct ScoreCase {
    int cells, lines, points;
};

// Each placed cell gives 10 points, and n lines add 50 * n * (n + 1): 100, 300, 600, 1000 and 1500
// for one to five lines. For 9 cells and 5 lines that is 90 + 1500 = 1590.
TEST(SquareScore, PointsForAPlacement) {
    const ScoreCase cases[] = {{1, 0, 10}, {4, 0, 40}, {9, 0, 90}, {4, 1, 140}, {4, 2, 340},
                               {4, 3, 640}, {4, 4, 1040}, {1, 2, 310}, {5, 2, 350}, {9, 5, 1590}};
    for (const ScoreCase& c : cases) EXPECT_EQ(placementScore(c.cells, c.lines), c.points) << c.cells << "/" << c.lines;
}

// Both lines must be found before either is cleared; clearing row 4 first would open (4,5) and
// column 5 would no longer be full.
TEST(SquareMove, CrossingRowAndColumnClearTogether) {
    SquareBoard b = board({
        ".....#....",
        ".....#....",
        ".....#....",
        ".....#....",
        "#####.####",
        ".....#....",
        ".....#....",
        ".....#....",
        ".....#....",
        "#....#....",
    });
    const MoveResult result = playMove(b, single(), 4, 5);
    ASSERT_TRUE(result.placed);
    EXPECT_EQ(result.lines, (FullLines{1 << 4, 1 << 5}));
    EXPECT_EQ(result.lines.count(), 2);
    // One cell gives 10 points and two lines give 300.
    EXPECT_EQ(result.score, 310);
    // The row and the column share (4,5), so 10 + 10 - 1 = 19 cells are cleared and only (9,0)
    // remains.
    EXPECT_EQ(result.cleared.count(), 19);
    EXPECT_EQ(b.filled, BoardMask::cell(9, 0));
}

TEST(SquareMove, NoLineScoresTenPerCellAndKeepsTheBlocks) {
    SquareBoard b;
    const MoveResult result = playMove(b, square3(), 0, 2);
    ASSERT_TRUE(result.placed);
    EXPECT_FALSE(result.lines.any());
    EXPECT_EQ(result.score, 90);
    EXPECT_EQ(b.filled.count(), 9);
    EXPECT_EQ(b.filled, result.cells);
}

// Covers three kinds of refusal: a last block on the filled (9,4), a shape that would need row 10,
// and a domino whose left block would be at column -1. The board is compared as a whole, so a
// partly written placement would be noticed.
TEST(SquareMove, RefusedPlacementChangesNothing) {
    SquareBoard b = board({
        "..........", "..........", "..........", "..........", "..........",
        "..........", "..........", "..........", "..........", "....#.....",
    });
    const SquareBoard before = b;
    EXPECT_FALSE(playMove(b, verticalThree(), 7, 4).placed);
    EXPECT_FALSE(playMove(b, verticalThree(), 8, 0).placed);
    EXPECT_FALSE(applyPlacement(b, domino(), 0, 0));
    EXPECT_EQ(b, before);
}

// The border closes a hole just as a filled neighbour does. The empty (9,9) does not count
// although (9,8) beside it is filled, because (8,9) above it is open.
TEST(SquareMove, HolesAndOpenSpace) {
    EXPECT_EQ(holeCount(SquareBoard{}), 0);
    EXPECT_EQ(emptyCount(SquareBoard{}), 100);
    const SquareBoard b = board({
        ".#.......#",
        "#.#.......",
        ".#........",
        "..........",
        "..........",
        "..........",
        "#.........",
        ".#........",
        "#.........",
        "........#.",
    });
    // (0,0) in the corner, (1,1) ringed, (7,0) against the left edge
    EXPECT_EQ(holeCount(b), 3);
    // Nine cells are filled, and the holes still count as empty, which leaves 91.
    EXPECT_EQ(emptyCount(b), 100 - 9);
    EXPECT_EQ(holeCount(fullBoard()), 0);
}

}  // namespace
}  // namespace velmora::square
