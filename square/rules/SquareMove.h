// SquareMove: playing a placement on plain data (for the bot, benchmarks and
// fuzzers): fill the cells, find and clear the full lines, score it; plus
// simple measures of a position. Depends on: SquareFit, SquareLines, SquareScore.
#pragma once
#include "square/rules/SquareBoard.h"
#include "square/rules/SquareLines.h"
#include "square/rules/SquareShape.h"

namespace velmora::square {

struct MoveResult {
    bool placed = false;
    BoardMask cells{};    // cells the piece filled
    FullLines lines{};    // lines completed by it
    BoardMask cleared{};  // cells emptied by those lines
    int score = 0;
};

// Fills the piece's cells when it fits at (row, col); answers whether it did.
bool applyPlacement(SquareBoard& board, const SquareShape& shape, int row, int col);

// Empties every cell of the given lines.
void clearLines(SquareBoard& board, FullLines lines);

// Place, find the full lines, clear them and score; the board is unchanged
// when the piece does not fit.
MoveResult playMove(SquareBoard& board, const SquareShape& shape, int row, int col);

int emptyCount(const SquareBoard& board);
// Empty cells whose four side neighbours are all filled, missing or off-board.
int holeCount(const SquareBoard& board);

}  // namespace velmora::square
