// HexShape: a hex piece as the rules see it, made from its 4 x 4 box: the
// anchor (the first cell in row-major order), and each cell's offset on the
// board from the anchor's board cell. Because odd rows are shifted, the
// offsets depend on whether the anchor lands on an even or an odd row: a box
// row of odd parity moves one column right when the anchor lands on an odd
// row from an even box row. Depends on: HexMask.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "hex/geometry/HexMask.h"

namespace velmora::hex {

struct HexOffset {
    int8_t dr = 0;
    int8_t dc = 0;
};

class HexShape {
public:
    static constexpr int kBoxSize = 4;

    HexShape() = default;
    // Any box value above 0 is a cell.
    static HexShape fromMatrix(const int (&matrix)[kBoxSize][kBoxSize]);

    int cellCount() const { return cellCount_; }
    bool empty() const { return cellCount_ == 0; }
    int anchorRow() const { return anchorRow_; }  // in the box; -1 when empty
    int anchorCol() const { return anchorCol_; }

    // Offset of cell i when the anchor lands on a row of the given parity.
    HexOffset offset(int i, bool oddAnchorRow) const {
        return oddAnchorRow ? odd_[static_cast<size_t>(i)] : even_[static_cast<size_t>(i)];
    }
    int bitOffset(int i, bool oddAnchorRow) const {
        return oddAnchorRow ? oddBits_[static_cast<size_t>(i)] : evenBits_[static_cast<size_t>(i)];
    }
    // Anchor cells on rows of that parity at which every cell lands on the 9 x 9 grid.
    HexMask inGridAnchors(bool oddAnchorRow) const { return oddAnchorRow ? inGridOdd_ : inGridEven_; }

    // The board-grid cells covered with the anchor on (row, col); empty when
    // any cell would leave the grid.
    HexMask cellsAt(int row, int col) const;

private:
    int cellCount_ = 0;
    int anchorRow_ = -1;
    int anchorCol_ = -1;
    std::array<HexOffset, kBoxSize * kBoxSize> even_{}, odd_{};
    std::array<int8_t, kBoxSize * kBoxSize> evenBits_{}, oddBits_{};
    HexMask inGridEven_{}, inGridOdd_{};
};

}  // namespace velmora::hex
