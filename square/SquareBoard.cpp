// SquareBoard: the plain occupancy of a layer's cells and the nearest-cell
// search every square layer answers `getRowAndColByPoint` with.
#include "square/SquareBoard.h"

#include <cstdint>

#include "square/MosaroGameElement.h"

namespace velmora::square {

namespace {
// Larger than any distance on the canvas, so the first existing cell always
// becomes the first candidate.
constexpr float kSearchStart = 1920.0f;
}  // namespace

SquareBoard occupancyOf(const ISquareBoard& board) {
    // The bits gather in plain words: a mask in memory would be stored and
    // reloaded around every virtual call (the game-over test runs this per piece).
    uint64_t existsLo = 0, existsHi = 0, filledLo = 0, filledHi = 0;
    for (int i = 0; i < kCellCount; ++i) {
        const MosaroGameElement* cell = board.cellAt(i / kBoardSize, i % kBoardSize);
        if (!cell) continue;
        const uint64_t bit = uint64_t{1} << (i & 63);
        if (i < 64) {
            existsLo |= bit;
            if (cell->isFilled) filledLo |= bit;
        } else {
            existsHi |= bit;
            if (cell->isFilled) filledHi |= bit;
        }
    }
    SquareBoard plain;
    plain.exists = BoardMask{existsLo, existsHi};
    plain.filled = BoardMask{filledLo, filledHi};
    return plain;
}

bool findNearestCell(ISquareBoard& board, const vm::Vec2& point, float maxDistance, int& row, int& col) {
    float best = kSearchStart;
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            if (!board.cellAt(r, c)) continue;
            const float d = point.distance(board.getPointByRowCol(r, c));
            // Strictly nearer only: of equally near cells the first stays.
            if (d < best) {
                best = d;
                row = r;
                col = c;
            }
        }
    }
    return best < maxDistance;
}

}  // namespace velmora::square
