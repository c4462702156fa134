// GridMask on both board geometries (10 x 10 square, 9 x 9 hex): cells past
// the last one stay clear, the first and last set cells, and shifts against
// a bit-by-bit move.
#include "engine/base/GridMask.h"

#include <gtest/gtest.h>

#include <random>

namespace {

template <class Mask>
class GridMaskTest : public ::testing::Test {};

using Geometries = ::testing::Types<vm::GridMask<10, 10>, vm::GridMask<9, 9>>;
TYPED_TEST_SUITE(GridMaskTest, Geometries);

TYPED_TEST(GridMaskTest, OnlyTheGridsCellsExist) {
    using M = TypeParam;
    EXPECT_EQ(M::all().count(), M::kBits);
    EXPECT_EQ((~M{}).count(), M::kBits);
    EXPECT_EQ(M::all(), ~M{});
    EXPECT_EQ(M::cell(M::kRows - 1, M::kCols - 1), M::bit(M::kBits - 1));
    EXPECT_FALSE(M::all().test(M::kRows, 0));
    EXPECT_FALSE(M::all().test(0, M::kCols));
    EXPECT_FALSE(M::all().test(-1, 0));
    EXPECT_EQ(M::bitOf(1, 0), M::kCols);  // rows follow each other in bit order
}

TYPED_TEST(GridMaskTest, LowestAndHighestAreTheFirstAndLastCells) {
    using M = TypeParam;
    const struct {
        int bits[3];
        int lowest, highest;
    } cases[] = {
        {{-1, -1, -1}, -1, -1},
        {{0, -1, -1}, 0, 0},
        {{63, -1, -1}, 63, 63},
        {{64, -1, -1}, 64, 64},
        {{5, 63, 64}, 5, 64},
        {{M::kBits - 1, 2, -1}, 2, M::kBits - 1},
    };
    for (const auto& c : cases) {
        M m;
        for (int b : c.bits)
            if (b >= 0) m.set(b);
        EXPECT_EQ(m.lowest(), c.lowest);
        EXPECT_EQ(m.highest(), c.highest);
    }
}

TYPED_TEST(GridMaskTest, ShiftMatchesBitByBitMove) {
    using M = TypeParam;
    std::mt19937_64 rng(2024);
    for (int round = 0; round < 50; ++round) {
        const M m = M{rng(), rng()} & M::all();
        for (int d = -M::kBits - 1; d <= M::kBits + 1; ++d) {
            M want;
            for (int p = 0; p < M::kBits; ++p)
                if (p + d >= 0 && p + d < M::kBits && m.test(p + d)) want.set(p);
            ASSERT_EQ(m.shifted(d), want) << "shift " << d;
        }
    }
}

}  // namespace
