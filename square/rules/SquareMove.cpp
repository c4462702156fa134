// SquareMove: placement, clearing and position measures on masks.
#include "square/rules/SquareMove.h"

#include "square/rules/SquareFit.h"
#include "square/rules/SquareScore.h"

namespace velmora::square {

// Plays a piece on a board in place and measures positions with whole-mask operations. playMove
// places through applyPlacement, looks for full lines on the filled board, clears them and scores
// the move; if the piece does not fit, it returns a default result and leaves the board alone.
bool applyPlacement(SquareBoard& board, const SquareShape& shape, int row, int col) {
    if (!fitsAt(board, shape, row, col)) return false;
    board.filled |= shape.cellsAt(row, col);
    return true;
}

void clearLines(SquareBoard& board, FullLines lines) { board.filled &= ~lineCells(lines); }

MoveResult playMove(SquareBoard& board, const SquareShape& shape, int row, int col) {
    MoveResult result;
    if (!applyPlacement(board, shape, row, col)) return result;
    result.placed = true;
    result.cells = shape.cellsAt(row, col);
    result.lines = findFullLines(board);
    // Has to be taken before clearLines empties these cells. The AND with filled leaves out
    // missing cells on the line, and a cell where a row and a column cross counts once.
    result.cleared = lineCells(result.lines) & board.filled;
    clearLines(board, result.lines);
    result.score = placementScore(shape.cellCount(), result.lines.count());
    return result;
}

int emptyCount(const SquareBoard& board) { return board.freeCells().count(); }

int holeCount(const SquareBoard& board) {
    const BoardMask blocked = ~board.freeCells();
    const BoardMask leftEdge = columnMask(0);
    const BoardMask rightEdge = columnMask(kBoardSize - 1);
    const BoardMask topEdge = rowMask(0);
    const BoardMask bottomEdge = rowMask(kBoardSize - 1);
    // Bit p of each mask: the neighbour on that side of p is blocked.
    const BoardMask left = leftEdge | (blocked.shifted(-1) & ~leftEdge);
    // Shifting by one wraps between rows: bit 20 (row 2, column 0) lands on bit 19 (row 1, column
    // 9). Masking off the edge column removes such false neighbours, and the edge itself counts as
    // blocked.
    const BoardMask right = rightEdge | (blocked.shifted(1) & ~rightEdge);
    const BoardMask up = topEdge | blocked.shifted(-kBoardSize);
    const BoardMask down = bottomEdge | blocked.shifted(kBoardSize);
    return (board.freeCells() & left & right & up & down).count();
}

}  // namespace velmora::square
