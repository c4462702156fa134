// HexLines: the line table, built once from the row-start table, and
// full-line detection against it.
#include "hex/geometry/HexLines.h"

#include <bit>

namespace velmora::hex {

namespace {

// Builds the table of board lines and answers questions about sets of lines held as bits.
// buildLines walks each direction through addCell, which keeps a line's cell list, length and mask
// in step. findFullLines turns covered cells into line bits, and lineCells and clearingOrder turn
// such bits back into cells or an ordered list of ids. A line's position in the table is its id
// and its bit, so reordering the table changes what stored bits mean.
void addCell(HexLine& line, int row, int col) {
    // The walks below run over the whole grid and rely on this test to drop positions off the
    // board.
    if (!isHexCell(row, col)) return;
    line.cells[static_cast<size_t>(line.length++)] = {row, col};
    line.mask.set(hexBit(row, col));
}

std::array<HexLine, kLineCount> buildLines() {
    std::array<HexLine, kLineCount> lines{};
    for (int i = 0; i < kLinesPerDirection; ++i) {
        HexLine& row = lines[static_cast<size_t>(i)];
        row = {LineDirection::Row, i, 0, {}, {}};
        for (int c = 0; c < kGridSize; ++c) addCell(row, i, c);

        // Below the centre row the row starts move back in, so the column
        // walks one less per row to stay on the diagonal.
        HexLine& downLeft = lines[static_cast<size_t>(kLinesPerDirection + i)];
        downLeft = {LineDirection::DownLeft, i, 0, {}, {}};
        // For i = 0 the columns are 2, 1, 1, 0, 0 in rows 0 to 4; row 5 gives -1 and is dropped,
        // which leaves five cells.
        for (int r = 0; r < kGridSize; ++r) addCell(downLeft, r, ZeroArray[r] + i - (r > 4 ? r - 4 : 0));

        HexLine& upLeft = lines[static_cast<size_t>(2 * kLinesPerDirection + i)];
        upLeft = {LineDirection::UpLeft, i, 0, {}, {}};
        // The mirror case, walked from the bottom: for i = 0 it takes (8, 2), (7, 1), (6, 1), (5,
        // 0), (4, 0), and row 3 falls off at -1.
        for (int r = kGridSize - 1; r >= 0; --r) addCell(upLeft, r, ZeroArray[r] + i + (r < 4 ? r - 4 : 0));
    }
    return lines;
}

}  // namespace

const std::array<HexLine, kLineCount>& hexLines() {
    // Built on the first call and shared afterwards, so references to it stay valid.
    static const std::array<HexLine, kLineCount> lines = buildLines();
    return lines;
}

uint32_t findFullLines(HexMask covered) {
    uint32_t full = 0;
    const auto& lines = hexLines();
    for (int i = 0; i < kLineCount; ++i) {
        const HexMask m = lines[static_cast<size_t>(i)].mask;
        if ((covered & m) == m) full |= uint32_t{1} << i;
    }
    return full;
}

int lineCountOf(uint32_t lines) { return std::popcount(lines); }

HexMask lineCells(uint32_t lines) {
    HexMask cells;
    const auto& table = hexLines();
    for (int i = 0; i < kLineCount; ++i)
        if (lines & (uint32_t{1} << i)) cells |= table[static_cast<size_t>(i)].mask;
    // A cell where two lines cross is in the result once.
    return cells;
}

HexLineOrder clearingOrder(uint32_t lines) {
    HexLineOrder order;
    const auto& table = hexLines();
    // With rows 0 and 4 both full, id 4 (nine cells) comes before id 0 (five cells).
    for (int len = kGridSize; len >= 1; --len)
        for (int i = 0; i < kLineCount; ++i)
            if ((lines & (uint32_t{1} << i)) && table[static_cast<size_t>(i)].length == len)
                order.ids[static_cast<size_t>(order.size++)] = i;
    return order;
}

}  // namespace velmora::hex
