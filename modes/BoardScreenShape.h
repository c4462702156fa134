// BoardScreenShape: where the parts of a board screen (square and hex) go
// for a w x h canvas. A portrait canvas keeps the column the game was
// designed in: score strip at the top, board, tray under it, all centred.
// A landscape canvas (wider than tall) puts the board on the left at nearly
// the full height and a side column on its right with the score strip, the
// home and pause buttons and the tray, the pair centred in the window.
// Pure geometry: no nodes, so the layout tests and both screens share it.
#pragma once

#include "engine/base/Geometry.h"

namespace screenparts {

struct BoardScreenShape {
    bool landscape = false;
    float width = 0, height = 0;
    float boardX = 0;       // centre x of the board (and of its frame)
    float columnX = 0;      // centre x of the score strip and the tray panel
    float columnWidth = 0;  // the strip's width: 720 in portrait
    // Where the layout's corner panels go ("topleft", "topmiddle",
    // "topright", "bottom").
    vm::Vec2 topLeft, topMiddle, topRight, bottom;
};

// The side column of a landscape screen and the gap beside the board.
inline constexpr float kLandscapeColumnWidth = 700;
inline constexpr float kLandscapeGap = 30;
inline constexpr float kBoardColumnWidth = 720;  // the board frame's width

BoardScreenShape boardScreenShape(float w, float h);

// Landscape only: the y of the tray (its panel's centre), in the side
// column below the score strip.
float landscapeTrayY(float h);

// Landscape only: a finger under this y puts a held piece back. A lifted
// piece is held above the finger (up to about 140 units for a single), and
// nothing lies under the board in this arrangement, so the floor sits near
// the bottom edge and the board's lowest row stays in reach.
inline constexpr float kLandscapeDragFloorY = 20;
// Landscape only: the square board sits this much above the window's
// middle, leaving a finger room under its lowest row.
inline constexpr float kLandscapeSquareBoardRaise = 50;

}  // namespace screenparts
