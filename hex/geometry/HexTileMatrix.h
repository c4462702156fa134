// HexTileMatrix: the hex board's cells. `HexTileMatrix` is the 9 x 9 mask
// (row-major, a cell exists where the value is above 0) of the 61 cells that,
// with odd rows shifted half a cell right, form a hexagon with five cells a
// side; `ZeroArray` holds each row's first existing column.
// Depends on nothing.
#pragma once

inline constexpr int HexTileMatrix[9][9] = {
    {0, 0, 1, 1, 1, 1, 1, 0, 0},
    {0, 1, 1, 1, 1, 1, 1, 0, 0},
    {0, 1, 1, 1, 1, 1, 1, 1, 0},
    {1, 1, 1, 1, 1, 1, 1, 1, 0},
    {1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 0},
    {0, 1, 1, 1, 1, 1, 1, 1, 0},
    {0, 1, 1, 1, 1, 1, 1, 0, 0},
    {0, 0, 1, 1, 1, 1, 1, 0, 0},
};

inline constexpr int ZeroArray[9] = {2, 1, 1, 0, 0, 0, 1, 1, 2};

namespace velmora::hex {

constexpr int kGridSize = 9;       // rows and columns of the mask
constexpr int kTableSize = 10;     // the layers' cell table is 10 x 10
constexpr int kHexCellCount = 61;

// Whether (row, col) is one of the 61 board cells; false outside the mask.
constexpr bool isHexCell(int row, int col) {
    return row >= 0 && row < kGridSize && col >= 0 && col < kGridSize && HexTileMatrix[row][col] > 0;
}

}  // namespace velmora::hex
