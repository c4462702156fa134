// HexBoardHooks: what the hex pieces need of the live hex game layer. The
// layer implements `IHexBoard` (its 10 x 10 table of cells, of which only the
// 61 board cells exist, and its geometry); pieces reach it through gEnv
// (`gEnv->hexLayer.as<IHexBoard>()`), never through the layer's header, so
// they can be tested against a small board of their own.
// Depends on: engine Geometry.
#pragma once
#include "engine/base/Geometry.h"

class MosaroGameElement_Hex;

class IHexBoard {
public:
    virtual ~IHexBoard() = default;
    // The cell at (row, col) of the 10 x 10 table, or null where there is none.
    virtual MosaroGameElement_Hex* cellAt(int row, int col) const = 0;
    // The cell whose centre is nearest to `point` (layer coordinates); true
    // when it is closer than the snap radius. Row and col always name the
    // nearest cell.
    virtual bool getRowAndColByPoint(const vm::Vec2& point, int& row, int& col) = 0;
    // Centre of cell (row, col) in layer coordinates.
    virtual vm::Vec2 getPointByRowCol(int row, int col) = 0;
    // Clears the landing preview: every cell not filled is unmarked and empty.
    virtual void resetTipsTiles() = 0;
    // Shows the marked cells as translucent cells of the dragged piece's colour.
    virtual void showTipsTiles() = 0;
};

// The live hex layer's board, or null when no hex screen exists.
IHexBoard* liveHexBoard();
