// BoardScreenShape: portrait column or board-beside-column landscape.
#include "modes/BoardScreenShape.h"

#include <algorithm>

namespace screenparts {

// Computes every anchor from the canvas size alone; a square canvas counts as portrait. In
// landscape the board and column are centred as one block of 720 + 30 + 700 = 1450: at width 1600
// the left margin is 75, the board's centre 435 and the column's 1175.
BoardScreenShape boardScreenShape(float w, float h) {
    BoardScreenShape s;
    s.width = w;
    s.height = h;
    s.landscape = w > h;
    if (!s.landscape) {
        s.boardX = s.columnX = w * 0.5f;
        s.columnWidth = w;
        s.topLeft = {0, h};
        s.topMiddle = {w * 0.5f, h};
        s.topRight = {w, h};
        s.bottom = {w * 0.5f, 0};
        return s;
    }
    const float pair = kBoardColumnWidth + kLandscapeGap + kLandscapeColumnWidth;
    // Below 1450 the margin stays 0, so the column overruns the right edge and the board stays
    // whole.
    const float left = std::max(0.0f, (w - pair) * 0.5f);
    s.boardX = left + kBoardColumnWidth * 0.5f;
    s.columnWidth = kLandscapeColumnWidth;
    s.columnX = left + kBoardColumnWidth + kLandscapeGap + kLandscapeColumnWidth * 0.5f;
    s.topLeft = {s.columnX - kLandscapeColumnWidth * 0.5f, h};
    s.topMiddle = {s.columnX, h};
    s.topRight = {s.columnX + kLandscapeColumnWidth * 0.5f, h};
    s.bottom = {s.columnX, 0};
    return s;
}

float landscapeTrayY(float h) { return h * 0.42f; }

}  // namespace screenparts
