// Square fit rules: anchors, the test at a board position, fit anywhere and
// the game-over test.
#include "square/rules/SquareFit.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "tests/square/rules/SquareRulesTestShapes.h"

namespace velmora::square {
namespace {

using namespace testing_shapes;

// The row and column are places in the shape's 5 x 5 matrix, not on the board.
struct AnchorCase {
    const char* name;
    const SquareShape* shape;
    int row, col, cells;
};

// The anchor is the block that board positions refer to, so each fit result depends on this
// choice. In the 3x3 the top row is matrix row 1 and its rightmost block is in column 3, which
// gives (1,3).
TEST(SquareShape, AnchorIsRightmostBlockOfTheTopRow) {
    const AnchorCase cases[] = {
        {"single", &single(), 2, 2, 1},          {"domino", &domino(), 2, 2, 2},
        {"vertical three", &verticalThree(), 1, 2, 3}, {"3x3", &square3(), 1, 3, 9},
        {"corner left-down", &cornerLeftDown(), 2, 2, 5}, {"bar of five", &longBar(), 2, 4, 5},
    };
    for (const AnchorCase& c : cases) {
        EXPECT_EQ(c.shape->anchorRow(), c.row) << c.name;
        EXPECT_EQ(c.shape->anchorCol(), c.col) << c.name;
        EXPECT_EQ(c.shape->cellCount(), c.cells) << c.name;
    }
    EXPECT_TRUE(shape("..... / ..... / ..... / ..... / .....").empty());
}

TEST(SquareShape, CellsAtFollowTheAnchor) {
    // the 3x3 square anchored at (1,3) of its matrix covers rows r..r+2, columns c-2..c
    BoardMask want;
    for (int r = 4; r <= 6; ++r)
        for (int c = 3; c <= 5; ++c) want.set(cellBit(r, c));
    EXPECT_EQ(square3().cellsAt(4, 5), want);
    // A shape that sticks out yields an empty mask, not a clipped one. Anchored at (4,1) it would
    // cover columns -1 to 1, and the six cells inside the board are dropped as well. Callers must
    // not read an empty mask as a free landing.
    EXPECT_TRUE(square3().cellsAt(4, 1).none());  // column -1
    EXPECT_TRUE(square3().cellsAt(8, 5).none());  // row 10
}

struct FitCase {
    const char* name;
    const SquareShape* shape;
    int row, col;
    bool fits;
};

// GoogleTest finds this overload by argument lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class FitsAtEmptyBoard : public testing::TestWithParam<FitCase> {};

// A default board has all its cells and no blocks, so only the border can refuse a shape. The
// vertical three fits at row 7, where it ends on row 9, and fails at row 8, where it would need
// row 10.
TEST_P(FitsAtEmptyBoard, OnlyInsideTheBoard) {
    const FitCase& c = GetParam();
    EXPECT_EQ(fitsAt(SquareBoard{}, *c.shape, c.row, c.col), c.fits) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitsAtEmptyBoard,
    testing::Values(FitCase{"vertical three at row 8", &verticalThree(), 8, 4, false},
                    FitCase{"vertical three at row 7", &verticalThree(), 7, 4, true},
                    FitCase{"domino at column 0", &domino(), 0, 0, false},
                    FitCase{"domino at column 1", &domino(), 0, 1, true},
                    FitCase{"3x3 at column 1", &square3(), 0, 1, false},
                    FitCase{"3x3 at (7,2)", &square3(), 7, 2, true},
                    FitCase{"3x3 at row 8", &square3(), 8, 9, false},
                    FitCase{"corner at (7,2)", &cornerLeftDown(), 7, 2, true},
                    FitCase{"corner at (8,2)", &cornerLeftDown(), 8, 2, false},
                    FitCase{"single at (9,9)", &single(), 9, 9, true},
                    FitCase{"single at row 10", &single(), 10, 0, false},
                    FitCase{"single at row -1", &single(), -1, 3, false},
                    FitCase{"single at column 10", &single(), 0, 10, false}));

// In the drawing # is a filled cell and x a position without a cell; both refuse a block. The
// vertical three at (4,4) covers rows 4 to 6 and ends just above the filled (7,4), so it still
// fits.
TEST(SquareFit, FilledOrMissingCellsRefuse) {
    const SquareBoard b = board({
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "....#.....",
        "..........",
        ".........x",
    });
    EXPECT_TRUE(fitsAt(b, verticalThree(), 7, 3));
    EXPECT_FALSE(fitsAt(b, verticalThree(), 7, 4));  // rows 7-9 of column 4, (7,4) filled
    EXPECT_FALSE(fitsAt(b, verticalThree(), 5, 4));  // last block on (7,4)
    EXPECT_TRUE(fitsAt(b, verticalThree(), 4, 4));
    EXPECT_FALSE(fitsAt(b, single(), 7, 4));          // the anchor cell itself is filled
    EXPECT_FALSE(fitsAt(b, single(), 9, 9));          // no cell there
    EXPECT_FALSE(fitsAt(b, domino(), 9, 9));
    EXPECT_TRUE(fitsAt(b, domino(), 9, 8));
}

// The two searches must agree: when nothing fits, firstFit returns -1, which is not a valid cell
// bit.
TEST(SquareFit, FullBoardFitsNothing) {
    for (const SquareShape* s : {&single(), &domino(), &verticalThree(), &square3(), &cornerLeftDown(), &longBar()}) {
        EXPECT_FALSE(fitsAnywhere(fullBoard(), *s));
        EXPECT_EQ(firstFit(fullBoard(), *s), -1);
    }
}

// The result is the anchor's bit, not that of the shape's top left cell. The domino is anchored on
// its right block, so (0,0) would push it off the board and (0,1) is the first fit.
TEST(SquareFit, FirstFitIsRowMajor) {
    EXPECT_EQ(firstFit(SquareBoard{}, domino()), cellBit(0, 1));
    EXPECT_EQ(firstFit(SquareBoard{}, square3()), cellBit(0, 2));
    const SquareBoard b = board({
        "##########",
        "#.#.#.#.#.",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
    });
    EXPECT_EQ(firstFit(b, single()), cellBit(1, 1));
    // In row 1 each free cell has a filled one on its left, so the domino has to go down to row 2,
    // while the vertical three still fits down column 1 from (1,1).
    EXPECT_EQ(firstFit(b, domino()), cellBit(2, 1));
    EXPECT_EQ(firstFit(b, verticalThree()), cellBit(1, 1));
}

// The game's test at a board position, step by step, with the marks of a
// fresh preview: the reference the mask arithmetic must agree with.
bool gameTestAt(const SquareBoard& b, const int (&m)[5][5], int row, int col) {
    // Scans rows from the top and columns from the right, and both loop conditions stop at the
    // first block found, which gives the rightmost block of the top row. A matrix without blocks
    // leaves -1 and never fits.
    int anchorRow = -1, anchorCol = -1;
    for (int r = 0; r < 5 && anchorRow < 0; ++r)
        for (int c = 4; c >= 0 && anchorRow < 0; --c)
            if (m[r][c] > 0) anchorRow = r, anchorCol = c;
    if (anchorRow < 0) return false;
    if (!b.hasCell(row, col) || b.isFilled(row, col)) return false;
    // The marks start empty on each call, as after a cleared preview, so positions tested one
    // after another do not influence each other.
    std::array<bool, 100> marked{};
    // Starts at the anchor's row because the rows above it hold no block.
    for (int i = anchorRow; i < 5; ++i) {
        bool failed = false;
        for (int j = 0; j < 5; ++j) {
            if (m[i][j] <= 0) continue;
            const int tr = row + i - anchorRow, tc = col + j - anchorCol;
            // Leaving the board returns in the middle of a row, while a filled or missing cell
            // only sets failed and lets the row finish. This changes which marks are set, not the
            // answer.
            if (tr < 0 || tr > 9 || tc < 0 || tc > 9) return false;
            if (!b.hasCell(tr, tc) || b.isFilled(tr, tc) || marked[static_cast<size_t>(tr * 10 + tc)])
                failed = true;
            else
                marked[static_cast<size_t>(tr * 10 + tc)] = true;
        }
        if (failed) return false;
    }
    return true;
}

// The seed is fixed, so a failing round can be repeated. Boards range from empty to nearly full,
// with roughly one cell in fifty missing, so both kinds of refusal come up.
TEST(SquareFit, AgreesWithTheStepByStepTestOnRandomBoards) {
    std::mt19937 rng(2024);
    for (int round = 0; round < 300; ++round) {
        int m[5][5] = {};
        const int blocks = 1 + static_cast<int>(rng() % 9);
        // Two draws may hit the same place, so the shape has between one and nine blocks, but
        // never none. The blocks need not touch each other.
        for (int k = 0; k < blocks; ++k) m[rng() % 5][rng() % 5] = 1;
        const SquareShape s = SquareShape::fromMatrix(m);
        SquareBoard b;
        const unsigned density = rng() % 100;
        for (int p = 0; p < 100; ++p) {
            if (rng() % 100 < density) b.filled.set(p);
            if (rng() % 50 == 0) b.exists.reset(p);
        }
        BoardMask want;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                if (gameTestAt(b, m, r, c)) want.set(cellBit(r, c));
        // Comparing whole masks checks all 100 anchors at once, refused ones included.
        ASSERT_EQ(fitAnchors(b, s), want) << "round " << round;
        want.forEach([&](int p) { ASSERT_TRUE(fitsAt(b, s, p / 10, p % 10)); });
        // Bits are numbered row by row, so the lowest bit of the mask is the first fit in
        // row-major order, or -1 when the mask is empty.
        ASSERT_EQ(firstFit(b, s), want.lowest());
    }
}

// One piece that fits is enough to go on: the hole at (4,4) takes the single block, but not the
// domino, the 3x3 or the bar of five.
TEST(SquareFit, GameIsOverOnlyWhenNoTrayPieceFits) {
    const SquareBoard oneHole = board({
        "##########",
        "##########",
        "##########",
        "##########",
        "####.#####",
        "##########",
        "##########",
        "##########",
        "##########",
        "##########",
    });
    const std::array<const SquareShape*, 3> bigPieces = {&domino(), &square3(), &longBar()};
    const std::array<const SquareShape*, 3> withSingle = {&domino(), &single(), &longBar()};
    // A null entry is a tray place without a piece and is skipped. With three of them nothing can
    // fit, so the answer is game over even on an empty board.
    const std::array<const SquareShape*, 3> none = {nullptr, nullptr, nullptr};
    EXPECT_TRUE(isGameOver(oneHole, bigPieces));
    EXPECT_FALSE(isGameOver(oneHole, withSingle));
    EXPECT_TRUE(isGameOver(fullBoard(), withSingle));
    EXPECT_FALSE(isGameOver(SquareBoard{}, bigPieces));
    EXPECT_TRUE(isGameOver(SquareBoard{}, none));
}

}  // namespace
}  // namespace velmora::square
