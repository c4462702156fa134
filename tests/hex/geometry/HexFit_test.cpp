// Hex fit rules and playing a placement.
#include "hex/geometry/HexFit.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "hex/geometry/HexMove.h"

namespace velmora::hex {
namespace {

// Tests where a 4 by 4 shape may land on the hex board and what playing it there changes. shape()
// turns four strings into a HexShape, with '1' marking a block, and the constants built from it
// serve the tests below. Fit checks compare fitsAt, fitAnchors and firstFit with hand-written
// cells and with gameTestAt, a plain cell-by-cell reference that uses no masks. The move tests
// then call playMove, which changes the board passed to it, so each builds its own board and
// checks both the result and the board left behind.
HexShape shape(std::array<const char*, 4> rows) {
    int m[4][4] = {};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = rows[static_cast<size_t>(r)][c] == '1';
    return HexShape::fromMatrix(m);
}

// The first block in reading order is the anchor and lands on the given cell, so the empty rows
// and columns before it do not shift the piece.
const HexShape kSingle = shape({"0000", "0010", "0000", "0000"});
const HexShape kFlatBar = shape({"0000", "1111", "0000", "0000"});
const HexShape kRhombus = shape({"0010", "0110", "0010", "0000"});
const HexShape kDiagonalBar = shape({"0001", "0010", "0010", "0100"});
const HexShape kBent = shape({"0010", "0110", "0001", "0000"});
const HexShape kThreeArms = shape({"0010", "1100", "0010", "0000"});

HexMask cells(std::initializer_list<HexCoord> list) {
    HexMask m;
    for (const HexCoord& c : list) m.set(hexBit(c.row, c.col));
    return m;
}

// The complement of the holes also has bits outside the hexagon, so it is cut down to the board
// cells.
HexBoard fullExcept(HexMask holes) { return HexBoard{kBoardCells & ~holes}; }

TEST(HexFit, SingleCellFitsOnEveryEmptyCellOnly) {
    const HexBoard b{cells({{0, 2}, {4, 4}, {8, 6}})};
    for (int r = -1; r <= 10; ++r)
        for (int c = -1; c <= 10; ++c)
            EXPECT_EQ(fitsAt(b, kSingle, r, c), isHexCell(r, c) && !b.isFilled(r, c)) << r << "," << c;
    // 61 cells less the 3 filled ones leaves 58 anchors.
    EXPECT_EQ(fitAnchors(b, kSingle).count(), 58);
}

struct CoverCase {
    const char* name;
    const HexShape* shape;
    int row, col;
    std::vector<HexCoord> covered;  // empty: refused on an empty board
};

// Lets the test framework print a case by its name instead of its raw bytes.
void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

class HexCover : public testing::TestWithParam<CoverCase> {};

TEST_P(HexCover, LandsOnTheseCells) {
    const CoverCase& c = GetParam();
    HexMask want;
    for (const HexCoord& k : c.covered) want.set(hexBit(k.row, k.col));
    EXPECT_EQ(fitsAt(HexBoard{}, *c.shape, c.row, c.col), !c.covered.empty()) << c.name;
    // A refused placement has no landing cells worth comparing, so cellsAt is checked in accepted
    // cases only.
    if (!c.covered.empty()) {
        EXPECT_EQ(c.shape->cellsAt(c.row, c.col), want) << c.name;
    }
}

// The rhombus pair shows the effect of row parity: from (3, 4) its middle row covers columns 4 and
// 5, from (2, 4) columns 3 and 4. The diagonal bar at (3, 1) is refused by its last block alone,
// which would land on (6, 0), while row 6 starts at column 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, HexCover,
    testing::Values(
        CoverCase{"flat bar on an odd row stays in the row", &kFlatBar, 3, 1, {{3, 1}, {3, 2}, {3, 3}, {3, 4}}},
        CoverCase{"flat bar on an even row", &kFlatBar, 4, 5, {{4, 5}, {4, 6}, {4, 7}, {4, 8}}},
        CoverCase{"flat bar past the end of row 0", &kFlatBar, 0, 4, {}},
        CoverCase{"rhombus anchored on an odd row", &kRhombus, 3, 4, {{3, 4}, {4, 4}, {4, 5}, {5, 4}}},
        CoverCase{"rhombus anchored on an even row", &kRhombus, 2, 4, {{2, 4}, {3, 3}, {3, 4}, {4, 4}}},
        CoverCase{"diagonal bar", &kDiagonalBar, 1, 4, {{1, 4}, {2, 4}, {3, 3}, {4, 3}}},
        CoverCase{"diagonal bar off the lower left edge", &kDiagonalBar, 3, 1, {}},
        CoverCase{"rhombus over the bottom", &kRhombus, 7, 3, {}},
        CoverCase{"anchor outside the table", &kSingle, 9, 0, {}},
        CoverCase{"anchor on a missing corner cell", &kSingle, 0, 0, {}}));

// The game's test at a board cell, step by step on a fresh preview.
bool gameTestAt(const HexBoard& b, const int (&m)[4][4], int row, int col) {
    int anchorRow = -1, anchorCol = -1;
    for (int i = 0; i < 4 && anchorRow < 0; ++i)
        for (int j = 0; j < 4 && anchorRow < 0; ++j)
            if (m[i][j] > 0) anchorRow = i, anchorCol = j;
    // A shape without blocks has no anchor and is refused everywhere, as is an anchor that is off
    // the board or already filled.
    if (anchorRow < 0 || !isHexCell(row, col) || b.isFilled(row, col)) return false;
    std::array<bool, 100> marked{};
    for (int i = anchorRow; i < 4; ++i) {
        bool failed = false;
        for (int j = 0; j < 4; ++j) {
            if (m[i][j] <= 0) continue;
            const int tr = row + i - anchorRow;
            // Column offsets in the matrix suit an even anchor row. From an odd board row, the odd
            // matrix rows need one column more, unless the anchor itself is in an odd matrix row.
            // For the rhombus at (3, 4), the block at i = 1, j = 1 gives 4 + 1 - 2 + 1 = 4.
            const int tc = col + j - anchorCol + ((row % 2 != 0 && i % 2 != 0 && anchorRow % 2 == 0) ? 1 : 0);
            // Index 9 passes here because the marked table is 10 by 10; isHexCell then refuses it.
            if (tr < 0 || tr > 9 || tc < 0 || tc > 9) return false;
            if (!isHexCell(tr, tc) || b.isFilled(tr, tc) || marked[static_cast<size_t>(tr * 10 + tc)])
                failed = true;
            else
                marked[static_cast<size_t>(tr * 10 + tc)] = true;
        }
        if (failed) return false;
    }
    return true;
}

TEST(HexFit, AgreesWithTheStepByStepTestOnRandomBoards) {
    // The fixed seed gives the same shapes and boards on each run, so a failing round can be
    // repeated.
    std::mt19937 rng(61);
    for (int round = 0; round < 300; ++round) {
        int m[4][4] = {};
        const int n = 1 + static_cast<int>(rng() % 6);
        // Two draws may hit the same square, so a shape has between 1 and n blocks and is never
        // empty.
        for (int k = 0; k < n; ++k) m[rng() % 4][rng() % 4] = 1;
        const HexShape s = HexShape::fromMatrix(m);
        HexBoard b;
        const unsigned density = rng() % 100;
        kBoardCells.forEach([&](int bit) {
            if (rng() % 100 < density) b.filled.set(bit);
        });
        HexMask want;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                if (gameTestAt(b, m, r, c)) want.set(hexBit(r, c));
        ASSERT_EQ(fitAnchors(b, s), want) << "round " << round;
        // Mask bits count 9 to a row, unlike the 10 to a row in the marked table, so bit 40 is (4,
        // 4).
        want.forEach([&](int bit) { ASSERT_TRUE(fitsAt(b, s, bit / 9, bit % 9)); });
        const HexFitResult first = firstFit(b, s);
        ASSERT_EQ(first.found, want.any());
        if (first.found) {
            // The lowest bit is the first anchor in reading order, row by row and then by column.
            ASSERT_EQ(hexBit(first.row, first.col), want.lowest());
        }
    }
}

TEST(HexFit, GameOverWhenNoTrayPieceFits) {
    const HexBoard oneHole = fullExcept(cells({{4, 4}}));
    const std::array<const HexShape*, 3> fours = {&kFlatBar, &kRhombus, &kBent};
    const std::array<const HexShape*, 3> withSingle = {&kFlatBar, &kThreeArms, &kSingle};
    EXPECT_TRUE(isGameOver(oneHole, fours));
    EXPECT_FALSE(isGameOver(oneHole, withSingle));
    // With no hole left even the single has nowhere to go.
    EXPECT_TRUE(isGameOver(fullExcept({}), withSingle));
    EXPECT_FALSE(isGameOver(HexBoard{}, fours));
}

TEST(HexMove, CentreRowAndLongDiagonalScore340) {
    // Row 4 and the long diagonal through (4,4) are full but for the bar's cells.
    const HexMask row4 = hexLines()[4].mask, diagonal = hexLines()[13].mask;
    const HexMask bar = cells({{4, 1}, {4, 2}, {4, 3}, {4, 4}});
    HexBoard b{(row4 | diagonal) & ~bar};
    // No line may be full beforehand, so that the lines reported below come from this move.
    ASSERT_EQ(findFullLines(b.filled), 0u);
    const HexMoveResult result = playMove(b, kFlatBar, 4, 1);
    ASSERT_TRUE(result.placed);
    EXPECT_EQ(result.cells, bar);
    EXPECT_EQ(result.lines, (uint32_t{1} << 4) | (uint32_t{1} << 13));
    // Four cells give 40 and two lines together give 300.
    EXPECT_EQ(result.score, 340);
    EXPECT_EQ(result.cleared.count(), 17);
    EXPECT_TRUE(b.filled.none());
}

TEST(HexMove, CentreCellCompletesThreeLinesFor610) {
    const HexMask three = hexLines()[4].mask | hexLines()[13].mask | hexLines()[22].mask;
    HexBoard b{three & ~HexMask::cell(4, 4)};
    b.filled.set(hexBit(0, 2));  // a stray block that no line clears here
    ASSERT_EQ(findFullLines(b.filled), 0u);
    const HexMoveResult result = playMove(b, kSingle, 4, 4);
    ASSERT_TRUE(result.placed);
    EXPECT_EQ(lineCountOf(result.lines), 3);
    EXPECT_EQ(result.score, 610);
    // Three lines of 9 share the centre cell, which is counted once: 27 - 2 = 25.
    EXPECT_EQ(result.cleared.count(), 25);
    EXPECT_EQ(b.filled, HexMask{});  // (0,2) lies on the long up-left diagonal
}

TEST(HexMove, NoLineScoresTenPerCellAndRefusalChangesNothing) {
    HexBoard b;
    const HexMoveResult placed = playMove(b, kRhombus, 2, 4);
    ASSERT_TRUE(placed.placed);
    EXPECT_EQ(placed.score, 40);
    EXPECT_EQ(b.filled.count(), 4);
    const HexBoard before = b;
    EXPECT_FALSE(playMove(b, kSingle, 2, 4).placed);
    // From (0, 4) the bar would need column 7, but row 0 ends at column 6.
    EXPECT_FALSE(playMove(b, kFlatBar, 0, 4).placed);
    EXPECT_EQ(b, before);
}

}  // namespace
}  // namespace velmora::hex
