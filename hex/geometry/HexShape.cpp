// HexShape: anchor, parity-dependent offsets and in-grid anchor masks.
#include "hex/geometry/HexShape.h"

namespace velmora::hex {

// Turns a 4 x 4 box into offsets from its first cell, once for even and once for odd anchor rows,
// and works out in advance which anchors keep the whole piece on the grid. cellsAt later depends
// on those anchor sets to refuse positions before it sets bits. The sets concern the 9 x 9 grid
// only; whether a cell belongs to the hexagon is left to the caller.
HexShape HexShape::fromMatrix(const int (&matrix)[kBoxSize][kBoxSize]) {
    HexShape s;
    for (int i = 0; i < kBoxSize; ++i) {
        for (int j = 0; j < kBoxSize; ++j) {
            if (matrix[i][j] <= 0) continue;
            if (s.cellCount_ == 0) {
                s.anchorRow_ = i;
                s.anchorCol_ = j;
            }
            const int dr = i - s.anchorRow_;
            const int dc = j - s.anchorCol_;
            // The game's rule for landing on an odd row from an even anchor row.
            const int oddShift = (i % 2 != 0 && s.anchorRow_ % 2 == 0) ? 1 : 0;
            const auto k = static_cast<size_t>(s.cellCount_++);
            s.even_[k] = {static_cast<int8_t>(dr), static_cast<int8_t>(dc)};
            // With the anchor at box (0, 1), cell (1, 1) has offset (1, 0) on even rows and (1, 1)
            // on odd ones.
            s.odd_[k] = {static_cast<int8_t>(dr), static_cast<int8_t>(dc + oddShift)};
            s.evenBits_[k] = static_cast<int8_t>(dr * kGridSize + dc);
            // The largest possible value is 3 * 9 + 3 + 1 = 31, so int8_t is wide enough.
            s.oddBits_[k] = static_cast<int8_t>(dr * kGridSize + dc + oddShift);
        }
    }
    // Without this return a shape with no cells would pass the loop below at every anchor.
    if (s.cellCount_ == 0) return s;
    for (int row = 0; row < kGridSize; ++row) {
        const bool odd = row % 2 != 0;
        for (int col = 0; col < kGridSize; ++col) {
            bool inside = true;
            for (int k = 0; k < s.cellCount_; ++k) {
                const HexOffset o = s.offset(k, odd);
                // Row and column are checked separately because a bit number alone cannot show
                // that a cell ran over the row's end.
                inside = inside && onGrid(row + o.dr, col + o.dc);
            }
            if (inside) (odd ? s.inGridOdd_ : s.inGridEven_).set(hexBit(row, col));
        }
    }
    return s;
}

HexMask HexShape::cellsAt(int row, int col) const {
    HexMask cells;
    // Must come before the anchor test, which expects a position on the grid.
    if (!onGrid(row, col)) return cells;
    const bool odd = row % 2 != 0;
    if (!inGridAnchors(odd).test(row, col)) return cells;
    for (int k = 0; k < cellCount_; ++k) {
        const HexOffset o = offset(k, odd);
        cells.set(hexBit(row + o.dr, col + o.dc));
    }
    return cells;
}

}  // namespace velmora::hex
