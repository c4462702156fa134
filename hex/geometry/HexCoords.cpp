// HexCoords: centre positions, neighbours and nearest cell.
#include "hex/geometry/HexCoords.h"

namespace velmora::hex {

namespace {

// Maps between cells and points on a board whose odd rows sit half a cell right. Cell offsets, the
// neighbour list and the nearest-cell search all take the parity from isOdd, so they agree on
// which rows are shifted. Centres are an origin plus a cell offset, and the functions keep no
// state between calls.
bool isOdd(int row) { return row % 2 != 0; }

constexpr float kSearchStart = 1920.0f;

}  // namespace

vm::Vec2 cellOffset(int row, int col) {
    // Cell (1, 2) gives x = 2 * 80 + 40 = 200 and y = -69.
    return {static_cast<float>(col) * kPitchX + (isOdd(row) ? kOddRowShift : 0.0f),
            -static_cast<float>(row) * kPitchY};
}

vm::Vec2 cellCentre(vm::Vec2 origin, int row, int col) { return origin + cellOffset(row, col); }

vm::Vec2 boardOrigin(float visibleWidth, float visibleHeight) {
    return {static_cast<float>(visibleWidth * 0.5 - 320.0),
            static_cast<float>(visibleHeight * 0.66 + 207.0 - 34.5)};
}

std::array<HexCoord, 6> neighbours(int row, int col) {
    // Odd rows sit right, so their vertical neighbours are one column further right.
    const int shift = isOdd(row) ? 1 : 0;
    // For (4, 4) the pair above is (3, 3) and (3, 4); for (3, 3) it is (2, 3) and (2, 4).
    return {{{row, col - 1},
             {row, col + 1},
             {row - 1, col - 1 + shift},
             {row - 1, col + shift},
             {row + 1, col - 1 + shift},
             {row + 1, col + shift}}};
}

bool areNeighbours(HexCoord a, HexCoord b) {
    for (const HexCoord& n : neighbours(a.row, a.col))
        if (n == b) return true;
    return false;
}

NearestCell nearestCell(vm::Vec2 origin, vm::Vec2 point) {
    NearestCell best;
    // This estimate survives only when no centre is closer than kSearchStart; it may lie off the
    // board, and found is then false.
    best.row = static_cast<int>((origin.y - point.y) / kPitchY);
    best.col = static_cast<int>((point.x - origin.x - (isOdd(best.row) ? kOddRowShift : 0.0f)) / kPitchX);
    best.distance = kSearchStart;
    for (int r = 0; r < kGridSize; ++r) {
        for (int c = 0; c < kGridSize; ++c) {
            if (!isHexCell(r, c)) continue;
            const float d = cellCentre(origin, r, c).distance(point);
            if (d < best.distance) {
                best.row = r;
                best.col = c;
                best.distance = d;
            }
        }
    }
    // A distance of exactly 48 is not found, though row and col still name the nearest cell.
    best.found = best.distance < kSnapRadius;
    return best;
}

}  // namespace velmora::hex
