// HexCoords: positions and neighbours on the hex board. Rows run downward,
// columns rightward, odd rows sit half a cell right; cell centres are 80
// apart in x and 69 in y. Depends on: engine/base/Geometry.h, HexTileMatrix.
#pragma once
#include <array>

#include "engine/base/Geometry.h"
#include "hex/geometry/HexTileMatrix.h"

namespace velmora::hex {

constexpr float kPitchX = 80.0f;
constexpr float kPitchY = 69.0f;
constexpr float kOddRowShift = 40.0f;
constexpr float kSnapRadius = 48.0f;

struct HexCoord {
    int row = 0;
    int col = 0;
    bool operator==(const HexCoord&) const = default;
};

// Centre of (row, col) relative to the centre of cell (0, 0); y grows upward,
// so lower rows have smaller y.
vm::Vec2 cellOffset(int row, int col);
// Centre of (row, col) on a board whose cell (0, 0) is centred at origin.
vm::Vec2 cellCentre(vm::Vec2 origin, int row, int col);
// Where the game layer centres cell (0, 0) on a visible area of that size.
vm::Vec2 boardOrigin(float visibleWidth, float visibleHeight);

// The six neighbour coordinates, in the order: left, right, then the two
// above and the two below (each pair left to right). They may lie off the board.
std::array<HexCoord, 6> neighbours(int row, int col);
bool areNeighbours(HexCoord a, HexCoord b);

struct NearestCell {
    int row = 0;
    int col = 0;
    float distance = 0;
    bool found = false;  // nearest centre closer than the snap radius
};

// The board cell whose centre is nearest to point (ties keep the first in
// row-major order); found only within the snap radius.
NearestCell nearestCell(vm::Vec2 origin, vm::Vec2 point);

}  // namespace velmora::hex
