// BoardMask: bit layout and shifts across the word boundary.
#include "square/rules/BoardMask.h"

#include <gtest/gtest.h>

#include <random>

namespace velmora::square {
namespace {

// A cell is bit row * 10 + column: bits 0 to 63 are in lo and the other 36 in hi. So (6,3) is bit
// 63, the top of lo, (6,4) is bit 0 of hi, and (9,9) is bit 35 of hi.
TEST(BoardMask, CellsMapRowMajorOntoBits) {
    EXPECT_EQ(BoardMask::cell(0, 0), BoardMask::bit(0));
    EXPECT_EQ(BoardMask::cell(6, 3).lo, uint64_t{1} << 63);
    EXPECT_EQ(BoardMask::cell(6, 4).hi, uint64_t{1});
    EXPECT_EQ(BoardMask::cell(9, 9).hi, uint64_t{1} << 35);
    EXPECT_EQ(BoardMask::all().count(), 100);
    EXPECT_EQ((~BoardMask{}).count(), 100);
    EXPECT_EQ(BoardMask{}.lowest(), -1);
    EXPECT_EQ(BoardMask::cell(7, 2).lowest(), 72);
    EXPECT_FALSE(BoardMask::all().test(10, 0));
    EXPECT_FALSE(BoardMask::all().test(0, -1));
}

// Bit p of the result comes from bit p + d, so a positive d moves bits down. Bits pushed past
// either end are lost, and distances of 100 or more leave nothing.
TEST(BoardMask, ShiftMatchesBitByBitMove) {
    std::mt19937_64 rng(12345);
    for (int round = 0; round < 200; ++round) {
        // Trims hi to its 36 valid bits, as stray bits beyond cell 99 would be shifted into the
        // board.
        BoardMask m{rng(), rng() & BoardMask::kHiBits};
        for (int d = -101; d <= 101; ++d) {
            BoardMask want;
            for (int p = 0; p < 100; ++p)
                if (p + d >= 0 && p + d < 100 && m.test(p + d)) want.set(p);
            ASSERT_EQ(m.shifted(d), want) << "shift " << d;
        }
    }
}

TEST(BoardMask, ForEachVisitsBitsInOrder) {
    BoardMask m = BoardMask::cell(0, 5) | BoardMask::cell(6, 3) | BoardMask::cell(6, 4) | BoardMask::cell(9, 9);
    std::vector<int> seen;
    m.forEach([&](int b) { seen.push_back(b); });
    EXPECT_EQ(seen, (std::vector<int>{5, 63, 64, 99}));
}

}  // namespace
}  // namespace velmora::square
