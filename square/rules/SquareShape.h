// SquareShape: a square piece as the rules see it, made from its 5 x 5 block
// matrix: the anchor block (the rightmost block of the top block row, the one
// the game snaps to the board), each block's offset from the anchor, and the
// precomputed masks the fit test uses. Depends on: BoardMask.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "square/rules/BoardMask.h"

namespace velmora::square {

struct CellOffset {
    int8_t dr = 0;  // rows below the anchor (never negative)
    int8_t dc = 0;  // columns right of the anchor
};

class SquareShape {
public:
    static constexpr int kMatrixSize = 5;

    SquareShape() = default;
    // Any matrix value above 0 is a block.
    static SquareShape fromMatrix(const int (&matrix)[kMatrixSize][kMatrixSize]);

    int cellCount() const { return cellCount_; }
    bool empty() const { return cellCount_ == 0; }
    int anchorRow() const { return anchorRow_; }  // in the 5 x 5 matrix; -1 when empty
    int anchorCol() const { return anchorCol_; }
    // Offsets in the order the game visits blocks (rows top down, columns right to left).
    const CellOffset* begin() const { return offsets_.data(); }
    const CellOffset* end() const { return offsets_.data() + cellCount_; }
    CellOffset offset(int i) const { return offsets_[static_cast<size_t>(i)]; }

    // Anchor cells at which every block lands inside the board.
    BoardMask inBoardAnchors() const { return inBoard_; }
    // Bit distance from the anchor to block i (dr * 10 + dc).
    int bitOffset(int i) const { return bitOffsets_[static_cast<size_t>(i)]; }

    // The cells covered with the anchor on (row, col); empty when any block
    // would leave the board.
    BoardMask cellsAt(int row, int col) const;

private:
    int cellCount_ = 0;
    int anchorRow_ = -1;
    int anchorCol_ = -1;
    std::array<CellOffset, kMatrixSize * kMatrixSize> offsets_{};
    std::array<int8_t, kMatrixSize * kMatrixSize> bitOffsets_{};
    BoardMask inBoard_{};
};

}  // namespace velmora::square
