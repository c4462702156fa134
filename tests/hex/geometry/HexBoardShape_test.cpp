// Hex board mask, row starts, centres, neighbours and the nearest cell.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "hex/geometry/HexCoords.h"
#include "hex/geometry/HexMask.h"
#include "hex/geometry/HexTileMatrix.h"

namespace velmora::hex {
namespace {

// Pins down the hex grid: which cells of the 9 by 9 table exist, where their centres lie, which
// cells touch, and how a point snaps to a cell. The first column differs from row to row, and odd
// rows are shifted right by half a cell, so neighbour columns depend on row parity. The functions
// are called directly and the tests share no state, so they can run in any order.
TEST(HexTileMatrix, RowsFormAHexagonOf61Cells) {
    const std::array<int, 9> lengths = {5, 6, 7, 8, 9, 8, 7, 6, 5};
    int total = 0;
    for (int r = 0; r < 9; ++r) {
        int n = 0, first = -1, last = -1;
        for (int c = 0; c < 9; ++c) {
            if (!isHexCell(r, c)) continue;
            if (first < 0) first = c;
            last = c;
            ++n;
        }
        EXPECT_EQ(n, lengths[static_cast<size_t>(r)]) << "row " << r;
        // This holds only if the columns form one unbroken run: row 0 spans 2 to 6, and 6 - 2 + 1
        // = 5.
        EXPECT_EQ(last - first + 1, n) << "row " << r << " has a gap";
        EXPECT_EQ(ZeroArray[r], first) << "row " << r;
        total += n;
    }
    EXPECT_EQ(total, kHexCellCount);
    EXPECT_EQ(kBoardCells.count(), 61);
    EXPECT_FALSE(isHexCell(9, 4));
    EXPECT_FALSE(isHexCell(4, -1));
}

TEST(HexTileMatrix, BorderHasSixSidesOfFive) {
    // A regular hexagon with five cells a side: 24 border cells, 6 corners.
    int border = 0, corners = 0;
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            if (!isHexCell(r, c)) continue;
            int inside = 0;
            // neighbours() gives six coordinates even at the rim, so those off the board are
            // filtered out here; a corner keeps 3 and an inner cell all 6.
            for (const HexCoord& n : neighbours(r, c)) inside += isHexCell(n.row, n.col) ? 1 : 0;
            if (inside < 6) ++border;
            if (inside == 3) ++corners;
        }
    }
    EXPECT_EQ(border, 24);
    EXPECT_EQ(corners, 6);
}

struct CentreCase {
    int row, col;
    float x, y;
};

TEST(HexCoords, CentresUsePitch80By69WithOddRowsShifted) {
    // x is 80 * column, plus 40 on odd rows, and y is -69 * row, so (3, 7) gives 560 + 40 = 600
    // and -207.
    const CentreCase cases[] = {{0, 0, 0, 0}, {0, 2, 160, 0}, {1, 0, 40, -69}, {1, 1, 120, -69},
                                {4, 4, 320, -276}, {3, 7, 600, -207}, {8, 6, 480, -552}};
    for (const CentreCase& c : cases) {
        EXPECT_EQ(cellOffset(c.row, c.col), vm::Vec2(c.x, c.y)) << c.row << "," << c.col;
        EXPECT_EQ(cellCentre({100, 900}, c.row, c.col), vm::Vec2(100 + c.x, 900 + c.y));
    }
}

TEST(HexCoords, BoardOriginCentresTheBoard) {
    const vm::Vec2 o = boardOrigin(720, 1280);
    EXPECT_FLOAT_EQ(o.x, 40.0f);
    EXPECT_FLOAT_EQ(o.y, 1280 * 0.66f + 207 - 34.5f);
    // the centre cell sits in the middle of the width
    EXPECT_FLOAT_EQ(cellCentre(o, 4, 4).x, 360.0f);
}

TEST(HexCoords, NeighboursByRowParity) {
    // The diagonal neighbours of an even row are at column - 1 and column, those of an odd row at
    // column and column + 1. Comparing arrays also fixes the order: same row, row above, row
    // below.
    EXPECT_EQ(neighbours(2, 3), (std::array<HexCoord, 6>{{{2, 2}, {2, 4}, {1, 2}, {1, 3}, {3, 2}, {3, 3}}}));
    EXPECT_EQ(neighbours(3, 3), (std::array<HexCoord, 6>{{{3, 2}, {3, 4}, {2, 3}, {2, 4}, {4, 3}, {4, 4}}}));
}

TEST(HexCoords, NeighboursAreTheSixNearestCentres) {
    // About 79.76, slightly less than the 80 within a row, so both distances are accepted below.
    const float diagonal = std::sqrt(40.0f * 40.0f + 69.0f * 69.0f);
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            for (const HexCoord& n : neighbours(r, c)) {
                const float d = cellOffset(r, c).distance(cellOffset(n.row, n.col));
                EXPECT_TRUE(std::fabs(d - 80.0f) < 1e-3f || std::fabs(d - diagonal) < 1e-3f);
                EXPECT_TRUE(areNeighbours(n, {r, c}));  // symmetric
            }
        }
    }
}

struct NearestCase {
    const char* name;
    vm::Vec2 point;
    int row, col;
    bool found;
};

TEST(HexCoords, NearestCellWithinTheSnapRadius) {
    const vm::Vec2 o{0, 0};
    // A point snaps at 47 but not at 48, and a miss still reports the nearest cell. At x = 280 the
    // centres at 240 and 320 are both 40 away, and the lower column wins.
    const NearestCase cases[] = {
        {"on a centre", {320, -276}, 4, 4, true},
        {"47 beyond the edge", {-47, -276}, 4, 0, true},
        {"tie between two cells keeps the first", {280, -276}, 4, 3, true},
        {"48 beyond the edge", {-48, -276}, 4, 0, false},
        {"above the top row", {200, 60}, 0, 2, false},
    };
    for (const NearestCase& c : cases) {
        const NearestCell n = nearestCell(o, c.point);
        EXPECT_EQ(n.found, c.found) << c.name;
        EXPECT_EQ(n.row, c.row) << c.name;
        EXPECT_EQ(n.col, c.col) << c.name;
    }
}

}  // namespace
}  // namespace velmora::hex
