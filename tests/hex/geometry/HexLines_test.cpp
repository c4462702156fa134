// Hex lines: the 27 lines, their order, full lines and scoring.
#include "hex/geometry/HexLines.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "hex/geometry/HexMove.h"

namespace velmora::hex {
namespace {

// Tests the table of 27 lines and the functions that find full lines, order them for clearing and
// score them. A line's position in hexLines() is direction * 9 + index, and the same number is its
// bit in the 32-bit sets that findFullLines returns and clearingOrder reads. Each line holds its
// cells twice, as an ordered list for walking and as a mask for testing, so the tests check that
// the two agree and that the order follows a straight path.
std::vector<HexCoord> cellsOf(const HexLine& line) { return {line.begin(), line.end()}; }

TEST(HexLines, NinePerDirectionWithLengthsFiveToNine) {
    const std::array<int, 9> lengths = {5, 6, 7, 8, 9, 8, 7, 6, 5};
    const auto& lines = hexLines();
    for (int d = 0; d < 3; ++d) {
        for (int i = 0; i < 9; ++i) {
            const HexLine& line = lines[static_cast<size_t>(d * 9 + i)];
            EXPECT_EQ(static_cast<int>(line.direction), d);
            EXPECT_EQ(line.index, i);
            EXPECT_EQ(line.length, lengths[static_cast<size_t>(i)]) << "direction " << d << " line " << i;
            // Equal counts also show that no cell appears twice in the line's list.
            EXPECT_EQ(line.mask.count(), line.length);
        }
    }
}

TEST(HexLines, EdgesAndLongDiagonalsRunAsTheGameWalksThem) {
    const auto& lines = hexLines();
    EXPECT_EQ(cellsOf(lines[9]), (std::vector<HexCoord>{{0, 2}, {1, 1}, {2, 1}, {3, 0}, {4, 0}}));
    EXPECT_EQ(cellsOf(lines[13]), (std::vector<HexCoord>{{0, 6}, {1, 5}, {2, 5}, {3, 4}, {4, 4}, {5, 3}, {6, 3},
                                                         {7, 2}, {8, 2}}));
    EXPECT_EQ(cellsOf(lines[18]), (std::vector<HexCoord>{{8, 2}, {7, 1}, {6, 1}, {5, 0}, {4, 0}}));
    EXPECT_EQ(cellsOf(lines[22]), (std::vector<HexCoord>{{8, 6}, {7, 5}, {6, 5}, {5, 4}, {4, 4}, {3, 3}, {2, 3},
                                                         {1, 2}, {0, 2}}));
    EXPECT_EQ(cellsOf(lines[4]).front(), (HexCoord{4, 0}));
    EXPECT_EQ(cellsOf(lines[4]).back(), (HexCoord{4, 8}));
}

TEST(HexLines, EveryLineIsStraight) {
    for (const HexLine& line : hexLines()) {
        const vm::Vec2 step = cellOffset(line.cells[1].row, line.cells[1].col) -
                              cellOffset(line.cells[0].row, line.cells[0].col);
        for (int k = 1; k < line.length; ++k) {
            const HexCoord a = line.cells[static_cast<size_t>(k - 1)], b = line.cells[static_cast<size_t>(k)];
            EXPECT_TRUE(areNeighbours(a, b));
            EXPECT_EQ(cellOffset(b.row, b.col) - cellOffset(a.row, a.col), step);
        }
    }
}

TEST(HexLines, EachCellLiesOnOneLineOfEachDirection) {
    for (int d = 0; d < 3; ++d) {
        HexMask seen;
        for (int i = 0; i < 9; ++i) {
            const HexMask m = hexLines()[static_cast<size_t>(d * 9 + i)].mask;
            // No overlap here and full coverage below together mean that the nine lines of a
            // direction split the board exactly.
            EXPECT_TRUE((seen & m).none());
            seen |= m;
        }
        EXPECT_EQ(seen, kBoardCells);
    }
}

TEST(HexLines, FullLinesNeedEveryCell) {
    EXPECT_EQ(findFullLines(HexMask{}), 0u);
    // A full board sets the lowest 27 bits, one for each line.
    EXPECT_EQ(findFullLines(kBoardCells), (uint32_t{1} << 27) - 1);
    const HexMask centreRow = hexLines()[4].mask;
    EXPECT_EQ(findFullLines(centreRow), uint32_t{1} << 4);
    HexMask almost = centreRow;
    almost.reset(hexBit(4, 8));
    EXPECT_EQ(findFullLines(almost), 0u);
}

TEST(HexLines, ClearingOrderIsLongestFirst) {
    // row 0 (5 cells, checked first) and the long diagonal (9 cells)
    const uint32_t lines = (uint32_t{1} << 0) | (uint32_t{1} << 13);
    const HexLineOrder order = clearingOrder(lines);
    EXPECT_EQ(std::vector<int>(order.begin(), order.end()), (std::vector<int>{13, 0}));
    const HexLineOrder all = clearingOrder((uint32_t{1} << 27) - 1);
    ASSERT_EQ(all.size, 27);
    // Lengths may repeat but never grow; the order among lines of equal length is left open here.
    for (int k = 1; k < 27; ++k)
        EXPECT_GE(hexLines()[static_cast<size_t>(all.ids[static_cast<size_t>(k - 1)])].length,
                  hexLines()[static_cast<size_t>(all.ids[static_cast<size_t>(k)])].length);
}

struct HexScoreCase {
    int cells, lines, points;
};

TEST(HexScore, PointsForAPlacement) {
    // Each cell gives 10, and 1, 2 or 3 lines add 100, 300 or 600 in total, so 4 cells with 2
    // lines make 40 + 300 = 340.
    const HexScoreCase cases[] = {{1, 0, 10}, {4, 0, 40}, {4, 1, 140}, {4, 2, 340}, {1, 3, 610}, {4, 3, 640}};
    for (const HexScoreCase& c : cases) EXPECT_EQ(placementScore(c.cells, c.lines), c.points);
}

}  // namespace
}  // namespace velmora::hex
