// HexMove: scoring and playing a placement on the hex board as plain data.
// Without a line every cell scores 10; with L lines the placement scores
// 10 * (5L^2 + 5L + cells). Depends on: HexFit, HexLines.
#pragma once
#include <cstdint>

#include "hex/geometry/HexBoard.h"
#include "hex/geometry/HexLines.h"
#include "hex/geometry/HexShape.h"

namespace velmora::hex {

constexpr int placementScore(int placedCells, int lineCount) {
    if (lineCount <= 0) return placedCells * 10;
    return (lineCount * (5 * lineCount + 5) + placedCells) * 10;
}

struct HexMoveResult {
    bool placed = false;
    HexMask cells{};      // cells the piece filled
    uint32_t lines = 0;   // full lines, bit i = line id i
    HexMask cleared{};    // cells emptied by them
    int score = 0;
};

bool applyPlacement(HexBoard& board, const HexShape& shape, int row, int col);
void clearLines(HexBoard& board, uint32_t lines);
// Place, find the full lines, clear them and score; the board is unchanged
// when the piece does not fit.
HexMoveResult playMove(HexBoard& board, const HexShape& shape, int row, int col);

}  // namespace velmora::hex
