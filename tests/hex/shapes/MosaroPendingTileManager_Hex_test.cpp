// MosaroPendingTileManager_Hex: the hex shape table, lookups and the draw.
#include "hex/shapes/MosaroPendingTileManager_Hex.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "hex/geometry/HexCoords.h"
#include "hex/geometry/HexShape.h"

namespace {

class HexTileManagerTest : public testing::Test {
protected:
    void SetUp() override { manager.init(); }
    // Walks the table by the sizes the manager reports and dereferences each answer unchecked, so
    // getTiles must not be null for any index below groupSize in a group below groupCount.
    template <class Fn>
    void forEachRecord(Fn&& fn) {
        for (int g = 0; g < manager.groupCount(); ++g)
            for (int i = 0; i < manager.groupSize(g); ++i) fn(*manager.getTiles(g, i));
    }
    MosaroPendingTileManager_Hex manager;
};

// Builds a box from four strings of four characters, top row first: '1' is a filled cell, anything
// else an empty one. Group and index are not set here, so the result suits sameMatrix only.
MosaroPendingTile_Hex fromRows(std::array<const char*, 4> rows) {
    MosaroPendingTile_Hex t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.matrix[r][c] = rows[static_cast<size_t>(r)][c] == '1';
    return t;
}

TEST_F(HexTileManagerTest, GroupSizesAndSpotEntries) {
    const std::array<int, 7> sizes = {1, 5, 3, 3, 5, 5, 3};
    ASSERT_EQ(manager.groupCount(), 7);
    for (int g = 0; g < 7; ++g) EXPECT_EQ(manager.groupSize(g), sizes[static_cast<size_t>(g)]);
    EXPECT_TRUE(manager.getTiles(0, 0)->sameMatrix(fromRows({"0000", "0010", "0000", "0000"})));
    EXPECT_TRUE(manager.getTiles(1, 3)->sameMatrix(fromRows({"0110", "0100", "0100", "0000"})));
    EXPECT_TRUE(manager.getTiles(2, 2)->sameMatrix(fromRows({"0000", "1111", "0000", "0000"})));
    EXPECT_TRUE(manager.getTiles(5, 2)->sameMatrix(fromRows({"0011", "0101", "0000", "0000"})));
    EXPECT_TRUE(manager.getTiles(6, 1)->sameMatrix(fromRows({"0010", "1100", "0010", "0000"})));
    // The same box at index 0 and index 2 is part of the expected table; dropping the repeat would
    // also break the size of 3 checked above.
    EXPECT_TRUE(manager.getTiles(6, 2)->sameMatrix(*manager.getTiles(6, 0)));
}

TEST_F(HexTileManagerTest, RecordsNameTheirPlaceAndHaveOneOrFourCells) {
    forEachRecord([&](const MosaroPendingTile_Hex& t) {
        EXPECT_EQ(manager.getTiles(t.group, t.index), &t);
        EXPECT_EQ(t.cellCount(), t.group == 0 ? 1 : 4) << t.group << "," << t.index;
    });
}

struct Lookup {
    int group, index;
};

void PrintTo(const Lookup& c, std::ostream* os) { *os << "(" << c.group << ", " << c.index << ")"; }

class HexGetTilesMissing : public HexTileManagerTest, public testing::WithParamInterface<Lookup> {};

TEST_P(HexGetTilesMissing, AnswersNull) { EXPECT_EQ(manager.getTiles(GetParam().group, GetParam().index), nullptr); }

// {0, 1} and {1, 5} lie one past the end of groups of one and five, {7, 0} is one past the last
// group, and the other two pairs are negative.
INSTANTIATE_TEST_SUITE_P(Pairs, HexGetTilesMissing,
                         testing::Values(Lookup{0, 1}, Lookup{7, 0}, Lookup{-1, 0}, Lookup{2, -1}, Lookup{1, 5}));

TEST_F(HexTileManagerTest, EveryShapeIsOneConnectedPiece) {
    using velmora::hex::HexCoord;
    forEachRecord([&](const MosaroPendingTile_Hex& t) {
        std::vector<HexCoord> cells;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (t.matrix[r][c] > 0) cells.push_back({r, c});
        std::vector<bool> reached(cells.size(), false);
        reached[0] = true;
        // Passes repeat until one adds no cell, because a cell may be joined only through another
        // that comes later in the list. The loop ends because a reached cell is never unset.
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t a = 0; a < cells.size(); ++a)
                for (size_t b = 0; b < cells.size(); ++b)
                    if (reached[a] && !reached[b] && velmora::hex::areNeighbours(cells[a], cells[b]))
                        reached[b] = grew = true;
        }
        for (size_t k = 0; k < cells.size(); ++k) EXPECT_TRUE(reached[k]) << t.group << "," << t.index;
    });
}

// Placing relies on this: a shape either has a cell in box row 0 or lies in row 1 alone.
TEST_F(HexTileManagerTest, ShapesStartInRowZeroOrLieInRowOne) {
    forEachRecord([&](const MosaroPendingTile_Hex& t) {
        // Bit r is set when box row r holds a cell. The row of four at (2, 2) gives 2 and passes
        // as row 1 alone; the shape at (5, 2) gives 3 and passes through bit 0; rows 1 and 2
        // together would give 6 and fail.
        int rowsUsed = 0;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (t.matrix[r][c] > 0) rowsUsed |= 1 << r;
        EXPECT_TRUE((rowsUsed & 1) != 0 || rowsUsed == 2) << t.group << "," << t.index;
    });
}

// Landed on either row parity, every shape keeps the form it has in its box.
TEST_F(HexTileManagerTest, ShapesKeepTheirFormOnTheBoard) {
    using velmora::hex::cellOffset;
    forEachRecord([&](const MosaroPendingTile_Hex& t) {
        const auto shape = velmora::hex::HexShape::fromMatrix(t.matrix);
        const vm::Vec2 anchorInBox = cellOffset(shape.anchorRow(), shape.anchorCol());
        for (const auto& [row, col] : {std::pair{2, 3}, std::pair{3, 3}}) {
            const auto cells = shape.cellsAt(row, col);
            // A failed assertion leaves only this call of the lambda, so the remaining records are
            // still checked. The count matters because the search below finds missing cells but
            // would not notice extra ones.
            ASSERT_EQ(cells.count(), t.cellCount()) << t.group << "," << t.index << " at row " << row;
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 4; ++c) {
                    if (t.matrix[r][c] <= 0) continue;
                    // Shifts the box cell by the move that takes the anchor from its place in the
                    // box to the landing cell. Positions are compared, not row and column steps,
                    // since the same step can differ between even and odd hex rows.
                    const vm::Vec2 want = cellOffset(r, c) - anchorInBox + cellOffset(row, col);
                    bool covered = false;
                    cells.forEach([&](int bit) {
                        // Bits number the board row by row with nine columns each: bit 21 is row
                        // 2, column 3.
                        covered = covered || cellOffset(bit / 9, bit % 9) == want;
                    });
                    EXPECT_TRUE(covered) << t.group << "," << t.index << " box " << r << "," << c << " row " << row;
                }
            }
        }
    });
}

TEST_F(HexTileManagerTest, SecondInitKeepsTheTable) {
    // The kept address shows that a second init does not move the record; the size of group 1
    // would show entries added twice, as 10 instead of 5.
    const MosaroPendingTile_Hex* before = manager.getTiles(4, 4);
    manager.init();
    EXPECT_EQ(manager.getTiles(4, 4), before);
    EXPECT_EQ(manager.groupSize(1), 5);
}

TEST(HexTileManagerEmpty, DrawsNothingBeforeInit) {
    MosaroPendingTileManager_Hex manager;
    EXPECT_EQ(manager.randTilesForScore(100000), nullptr);
    EXPECT_EQ(manager.getTiles(0, 0), nullptr);
}

// Picks for seed 20240611 from an independent model of the 48-bit generator.
struct HexSeededCase {
    int score;
    std::vector<std::pair<int, int>> picks;
};

void PrintTo(const HexSeededCase& c, std::ostream* os) { *os << "score " << c.score; }

class HexSeededDraws : public HexTileManagerTest, public testing::WithParamInterface<HexSeededCase> {};

TEST_P(HexSeededDraws, FollowTheGeneratorInOrder) {
    // srand48 sets state shared by the whole process, so nothing else may take a number between
    // the picks. One number too many or too few would shift the later ones.
    srand48(20240611);
    for (const auto& [g, i] : GetParam().picks) {
        const MosaroPendingTile_Hex* t = manager.randTilesForScore(GetParam().score);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->group, g);
        EXPECT_EQ(t->index, i);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scores, HexSeededDraws,
    testing::Values(HexSeededCase{0, {{0, 0}, {2, 2}, {3, 0}, {4, 1}, {3, 2}, {0, 0}, {0, 0}, {4, 1}}},
                    HexSeededCase{100000, {{2, 0}, {0, 0}, {4, 2}, {3, 2}, {3, 2}, {0, 0}, {2, 1}, {5, 1}}}));

TEST_F(HexTileManagerTest, EachDrawUsesExactlyThreeNumbers) {
    for (int score : {0, 100000}) {
        srand48(11);
        manager.randTilesForScore(score);
        // This must be the fourth number of the seed's sequence, which the lines below find by
        // seeding again and discarding three.
        const long afterDraw = lrand48();
        srand48(11);
        for (int k = 0; k < 3; ++k) lrand48();
        EXPECT_EQ(afterDraw, lrand48());
    }
}

struct RangeCase {
    int r, score, range;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << "r " << c.r << " score " << c.score; }

class HexDrawRange : public testing::TestWithParam<RangeCase> {};

TEST_P(HexDrawRange, GroupFiveNeedsAFractionAbove4999) {
    const RangeCase& c = GetParam();
    EXPECT_EQ(MosaroPendingTileManager_Hex::drawRange(MosaroPendingTileManager_Hex::scoreFraction(c.r, c.score), 7),
              c.range);
}

// The cases agree with r * score / 1000 rounded down: 999 * 5005 gives 4999 and range 5, while 999
// * 5006 gives 5000 and range 6. With r at 0 the fraction stays 0 whatever the score.
INSTANTIATE_TEST_SUITE_P(Cases, HexDrawRange,
                         testing::Values(RangeCase{999, 0, 5}, RangeCase{999, 5005, 5}, RangeCase{999, 5006, 6},
                                         RangeCase{500, 9998, 5}, RangeCase{500, 10000, 6},
                                         RangeCase{0, 1000000, 5}, RangeCase{1, 10000000, 6}));

TEST_F(HexTileManagerTest, LowScoresDrawGroupsZeroToFour) {
    srand48(5);
    for (int score : {0, 5005})
        for (int k = 0; k < 3000; ++k) EXPECT_LE(manager.randTilesForScore(score)->group, 4);
}

TEST_F(HexTileManagerTest, HighScoresBringGroupFiveButNeverSix) {
    // At score 10 000 000 every r above 0 gives a fraction over 4999: six
    // groups, 10 000 each of 60 000 draws (5 % tolerance, over five deviations).
    srand48(8080);
    std::array<int, 7> perGroup{};
    constexpr int kDraws = 60000;
    for (int k = 0; k < kDraws; ++k) ++perGroup[static_cast<size_t>(manager.randTilesForScore(10000000)->group)];
    // The tolerance is 500, so 9500 to 10500 draws pass for each group. An r of 0 still gives
    // range 5, which makes group 5 very slightly rarer than the others.
    for (int g = 0; g < 6; ++g) EXPECT_NEAR(perGroup[static_cast<size_t>(g)], kDraws / 6, kDraws / 6 / 20) << g;
    EXPECT_EQ(perGroup[6], 0);
}

}  // namespace
