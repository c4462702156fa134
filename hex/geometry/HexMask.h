// HexMask: a set of hex board cells as 81 bits of a GridMask, the same type
// the square board uses on another grid. Cell (row, col) of the 9 x 9 grid is
// bit row * 9 + col, so increasing bit order is row-major order.
// Depends on: HexTileMatrix, engine/base/GridMask.h.
#pragma once
#include "engine/base/GridMask.h"
#include "hex/geometry/HexTileMatrix.h"

namespace velmora::hex {

using HexMask = vm::GridMask<kGridSize, kGridSize>;

constexpr bool onGrid(int row, int col) { return HexMask::onGrid(row, col); }
constexpr int hexBit(int row, int col) { return HexMask::bitOf(row, col); }
constexpr int kGridBits = HexMask::kBits;

// The 61 board cells.
constexpr HexMask boardCells() {
    HexMask m;
    for (int r = 0; r < kGridSize; ++r)
        for (int c = 0; c < kGridSize; ++c)
            if (isHexCell(r, c)) m.set(hexBit(r, c));
    return m;
}

inline constexpr HexMask kBoardCells = boardCells();

}  // namespace velmora::hex
