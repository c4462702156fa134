// SquareShape: anchor, offsets and in-board anchor mask from a 5 x 5 matrix.
#include "square/rules/SquareShape.h"

namespace velmora::square {

SquareShape SquareShape::fromMatrix(const int (&matrix)[kMatrixSize][kMatrixSize]) {
    SquareShape s;
    // Same visiting order as the piece layout: the first block met is the anchor.
    for (int r = 0; r < kMatrixSize; ++r) {
        for (int c = kMatrixSize - 1; c >= 0; --c) {
            if (matrix[r][c] <= 0) continue;
            if (s.cellCount_ == 0) {
                s.anchorRow_ = r;
                s.anchorCol_ = c;
            }
            const auto i = static_cast<size_t>(s.cellCount_++);
            s.offsets_[i] = {static_cast<int8_t>(r - s.anchorRow_), static_cast<int8_t>(c - s.anchorCol_)};
            s.bitOffsets_[i] = static_cast<int8_t>((r - s.anchorRow_) * kBoardSize + (c - s.anchorCol_));
        }
    }
    if (s.cellCount_ == 0) return s;
    for (int row = 0; row < kBoardSize; ++row) {
        for (int col = 0; col < kBoardSize; ++col) {
            bool inside = true;
            for (const CellOffset& o : s) inside = inside && onBoard(row + o.dr, col + o.dc);
            if (inside) s.inBoard_.set(cellBit(row, col));
        }
    }
    return s;
}

BoardMask SquareShape::cellsAt(int row, int col) const {
    BoardMask cells;
    if (!inBoard_.test(row, col)) return cells;
    for (const CellOffset& o : *this) cells.set(cellBit(row + o.dr, col + o.dc));
    return cells;
}

}  // namespace velmora::square
