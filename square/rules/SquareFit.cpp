// SquareFit: the fit test as mask arithmetic. For each block the free cells
// are shifted back by the block's offset from the anchor; an anchor fits
// where every shifted mask and the in-board mask agree. At most nine shifts
// of two words per piece, independent of how full the board is.
#include "square/rules/SquareFit.h"

namespace velmora::square {

BoardMask fitAnchors(const SquareBoard& board, const SquareShape& shape) {
    const BoardMask free = board.freeCells();
    BoardMask anchors = shape.inBoardAnchors();
    for (int i = 0; i < shape.cellCount() && anchors.any(); ++i) anchors &= free.shifted(shape.bitOffset(i));
    return anchors;
}

bool fitsAt(const SquareBoard& board, const SquareShape& shape, int row, int col) {
    if (!shape.inBoardAnchors().test(row, col)) return false;
    return board.freeCells().contains(shape.cellsAt(row, col));
}

int firstFit(const SquareBoard& board, const SquareShape& shape) { return fitAnchors(board, shape).lowest(); }

bool fitsAnywhere(const SquareBoard& board, const SquareShape& shape) { return fitAnchors(board, shape).any(); }

bool isGameOver(const SquareBoard& board, std::span<const SquareShape* const> tray) {
    for (const SquareShape* piece : tray)
        if (piece && fitsAnywhere(board, *piece)) return false;
    return true;
}

}  // namespace velmora::square
