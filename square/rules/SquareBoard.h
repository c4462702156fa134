// SquareBoard: occupancy of the square board as plain data. `filled` holds the
// placed blocks; `exists` the cells the board has (every cell on the game's
// boards, but the rules honour a partial mask). Depends on: BoardMask.
#pragma once
#include "square/rules/BoardMask.h"

namespace velmora::square {

struct SquareBoard {
    BoardMask filled{};
    BoardMask exists = BoardMask::all();

    BoardMask freeCells() const { return exists & ~filled; }
    bool isFilled(int row, int col) const { return filled.test(row, col); }
    bool hasCell(int row, int col) const { return exists.test(row, col); }
    bool operator==(const SquareBoard&) const = default;
};

}  // namespace velmora::square
