// SquareFit: where a piece may land. A piece fits with its anchor on
// (row, col) when every block lands inside the board on a cell that exists
// and is empty; this is the game's test at a board position with the preview
// marks cleared first, as every caller does. Depends on: SquareBoard, SquareShape.
#pragma once
#include <span>

#include "square/rules/SquareBoard.h"
#include "square/rules/SquareShape.h"

namespace velmora::square {

// Every anchor cell at which the piece fits (bit row * 10 + col).
BoardMask fitAnchors(const SquareBoard& board, const SquareShape& shape);

bool fitsAt(const SquareBoard& board, const SquareShape& shape, int row, int col);

// The first fitting anchor in row-major order as a bit index, or -1.
int firstFit(const SquareBoard& board, const SquareShape& shape);

bool fitsAnywhere(const SquareBoard& board, const SquareShape& shape);

// True when no piece of the tray fits anywhere; a null entry fits nowhere.
bool isGameOver(const SquareBoard& board, std::span<const SquareShape* const> tray);

}  // namespace velmora::square
