// HexFit: where a hex piece may land. It fits with its anchor on (row, col)
// when every cell lands on an existing, empty board cell; this is the game's
// test at a board cell with the preview marks cleared first.
// Depends on: HexBoard, HexShape.
#pragma once
#include <span>

#include "hex/geometry/HexBoard.h"
#include "hex/geometry/HexShape.h"

namespace velmora::hex {

// Every anchor cell at which the piece fits (bit row * 9 + col).
HexMask fitAnchors(const HexBoard& board, const HexShape& shape);
// The same over any set of free grid cells (a board with cells missing).
HexMask fitAnchors(HexMask freeCells, const HexShape& shape);

// (row, col) may be anywhere; positions off the 61 cells never fit.
bool fitsAt(const HexBoard& board, const HexShape& shape, int row, int col);

// The first fitting anchor in row-major order, or found = false.
struct HexFitResult {
    int row = 0;
    int col = 0;
    bool found = false;
};
HexFitResult firstFit(const HexBoard& board, const HexShape& shape);

bool fitsAnywhere(const HexBoard& board, const HexShape& shape);

// True when no piece of the tray fits anywhere; a null entry fits nowhere.
bool isGameOver(const HexBoard& board, std::span<const HexShape* const> tray);

}  // namespace velmora::hex
