// HexLines: the 27 lines of the hex board, 9 in each direction, 5 to 9 cells
// long. Ids follow the game's check order: 0-8 the rows (top down), 9-17 the
// lines from upper right to lower left, 18-26 those from lower right to
// upper left; each line's cells in the order the game walks them.
// Depends on: HexMask, HexCoords.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "hex/geometry/HexCoords.h"
#include "hex/geometry/HexMask.h"

namespace velmora::hex {

constexpr int kLinesPerDirection = 9;
constexpr int kLineCount = 3 * kLinesPerDirection;

enum class LineDirection { Row = 0, DownLeft = 1, UpLeft = 2 };

struct HexLine {
    LineDirection direction = LineDirection::Row;
    int index = 0;   // 0-8 within its direction
    int length = 0;
    std::array<HexCoord, kGridSize> cells{};
    HexMask mask{};
    const HexCoord* begin() const { return cells.data(); }
    const HexCoord* end() const { return cells.data() + length; }
};

const std::array<HexLine, kLineCount>& hexLines();

// Bit i set: line i is full, every one of its cells covered (filled, or for
// the preview filled or marked).
uint32_t findFullLines(HexMask covered);
int lineCountOf(uint32_t lines);
HexMask lineCells(uint32_t lines);

// The full lines in clearing order: longest first, equal lengths in check order.
struct HexLineOrder {
    std::array<int, kLineCount> ids{};
    int size = 0;
    const int* begin() const { return ids.data(); }
    const int* end() const { return ids.data() + size; }
};
HexLineOrder clearingOrder(uint32_t lines);

}  // namespace velmora::hex
