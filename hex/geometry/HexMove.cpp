// HexMove: placement and clearing on masks.
#include "hex/geometry/HexMove.h"

#include "hex/geometry/HexFit.h"

namespace velmora::hex {

// Plays a piece on a board in place: test the fit, fill the cells, find full lines, empty them and
// score. A placement that does not fit leaves the board as it was and the result at its defaults.
bool applyPlacement(HexBoard& board, const HexShape& shape, int row, int col) {
    if (!fitsAt(board, shape, row, col)) return false;
    board.filled |= shape.cellsAt(row, col);
    return true;
}

void clearLines(HexBoard& board, uint32_t lines) { board.filled &= ~lineCells(lines); }

HexMoveResult playMove(HexBoard& board, const HexShape& shape, int row, int col) {
    HexMoveResult result;
    if (!applyPlacement(board, shape, row, col)) return result;
    result.placed = true;
    result.cells = shape.cellsAt(row, col);
    // Lines are found before any is cleared, so crossing lines all count.
    result.lines = findFullLines(board.filled);
    result.cleared = lineCells(result.lines);
    clearLines(board, result.lines);
    // Four cells completing one line score (1 * 10 + 4) * 10 = 140.
    result.score = placementScore(shape.cellCount(), lineCountOf(result.lines));
    return result;
}

}  // namespace velmora::hex
