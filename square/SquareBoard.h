// SquareBoard: what the square pieces and cells need of a live game layer.
// The classic, bomb and rotate layers implement `ISquareBoard` (their 10 x 10
// grid of cells and its geometry); the bomb layer also implements
// `IBombLayerHooks` for its exploding cells. Pieces and cells reach the live
// layer through gEnv (`gEnv->comboLayer.as<ISquareBoard>()`), never through a
// layer's header. The free helpers are shared by the layers so the nearest
// cell search and the plain occupancy are written once.
// Depends on: engine Geometry, square/rules (plain board).
#pragma once
#include "engine/base/Geometry.h"
#include "square/rules/SquareBoard.h"

class MosaroGameElement;

class ISquareBoard {
public:
    virtual ~ISquareBoard() = default;
    // The cell at (row, col), or null when the position holds none or is off the board.
    virtual MosaroGameElement* cellAt(int row, int col) const = 0;
    // The cell whose centre is nearest to `point`; true when closer than the
    // layer's snap distance (42 units). Row and col are only meaningful on true.
    virtual bool getRowAndColByPoint(const vm::Vec2& point, int& row, int& col) = 0;
    // Centre of cell (row, col) in the layer's board coordinates.
    virtual vm::Vec2 getPointByRowCol(int row, int col) = 0;
    // Clears the landing preview (every cell not filled: unmarked, empty look).
    virtual void resetTipsTiles() = 0;
    // Shows the marked cells as translucent blocks of the dragged piece's colour.
    virtual void showTipsTiles() = 0;
};

// What a bomb cell asks of the live bomb layer.
class IBombLayerHooks {
public:
    virtual ~IBombLayerHooks() = default;
    // A bomb has exploded: shake the screen and end the game.
    virtual void shakeScreen() = 0;
    // Sets the layer's game-over flag (`bGameOver`).
    virtual void setGameOverFlag(bool over) = 0;
};

namespace velmora::square {

// The board's cells as plain data: `exists` where a cell is, `filled` where a
// cell is `isFilled`. Marks and pictures are not part of it.
SquareBoard occupancyOf(const ISquareBoard& board);

// The layers' nearest-cell search: over all existing cells in row-major
// order, the one whose centre (`getPointByRowCol`) is strictly nearest to
// `point` wins, so the first of equally near cells stays; the search starts
// from a distance of 1920. Row and col are replaced only by a found cell, so
// callers may preset them. True when the nearest distance is below `maxDistance`.
bool findNearestCell(ISquareBoard& board, const vm::Vec2& point, float maxDistance, int& row, int& col);

}  // namespace velmora::square
