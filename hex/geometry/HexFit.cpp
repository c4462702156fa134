// HexFit: the fit test as mask arithmetic, once for anchors on even rows and
// once for odd rows, since the offsets differ between the two.
#include "hex/geometry/HexFit.h"

namespace velmora::hex {

namespace {

// Finds the landing places of a piece by testing many anchors at once as bit sets. Even and odd
// rows are worked out apart, because a shape has separate offsets for each, and then joined.
// firstFit, fitsAnywhere and isGameOver build on that joined set, while fitsAt tests one position
// through the shape's own cells.
constexpr HexMask rowsOfParity(bool odd) {
    HexMask m;
    for (int r = odd ? 1 : 0; r < kGridSize; r += 2)
        for (int c = 0; c < kGridSize; ++c) m.set(hexBit(r, c));
    return m;
}

constexpr HexMask kEvenRows = rowsOfParity(false);
constexpr HexMask kOddRows = rowsOfParity(true);

HexMask anchorsOfParity(HexMask free, const HexShape& shape, bool odd) {
    // Bits run on from one row to the next, so without the in-grid anchors a cell past column 8
    // would be tested in the following row.
    HexMask anchors = shape.inGridAnchors(odd) & (odd ? kOddRows : kEvenRows);
    // Each pass keeps the anchors whose cell k is free: with offset 9, anchor 20 needs bit 29.
    for (int k = 0; k < shape.cellCount() && anchors.any(); ++k) anchors &= free.shifted(shape.bitOffset(k, odd));
    return anchors;
}

}  // namespace

HexMask fitAnchors(HexMask freeCells, const HexShape& shape) {
    return anchorsOfParity(freeCells, shape, false) | anchorsOfParity(freeCells, shape, true);
}

HexMask fitAnchors(const HexBoard& board, const HexShape& shape) { return fitAnchors(board.freeCells(), shape); }

bool fitsAt(const HexBoard& board, const HexShape& shape, int row, int col) {
    if (!isHexCell(row, col) || shape.empty()) return false;
    const HexMask cells = shape.cellsAt(row, col);
    // cellsAt returns an empty set when a cell leaves the grid, and an empty set is contained in
    // any other, hence the any() test.
    return cells.any() && board.freeCells().contains(cells);
}

HexFitResult firstFit(const HexBoard& board, const HexShape& shape) {
    const int bit = fitAnchors(board, shape).lowest();
    if (bit < 0) return {};
    return {bit / kGridSize, bit % kGridSize, true};
}

bool fitsAnywhere(const HexBoard& board, const HexShape& shape) { return fitAnchors(board, shape).any(); }

// An empty tray gives true as well.
bool isGameOver(const HexBoard& board, std::span<const HexShape* const> tray) {
    for (const HexShape* piece : tray)
        if (piece && fitsAnywhere(board, *piece)) return false;
    return true;
}

}  // namespace velmora::hex
