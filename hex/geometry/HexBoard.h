// HexBoard: occupancy of the 61-cell hex board as plain data.
// Depends on: HexMask.
#pragma once
#include "hex/geometry/HexMask.h"

namespace velmora::hex {

struct HexBoard {
    HexMask filled{};  // only board cells are ever set

    HexMask freeCells() const { return kBoardCells & ~filled; }
    bool isFilled(int row, int col) const { return filled.test(row, col); }
    bool operator==(const HexBoard&) const = default;
};

}  // namespace velmora::hex
