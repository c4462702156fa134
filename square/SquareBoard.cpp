// SquareBoard: the plain occupancy of a layer's cells and the nearest-cell
// search every square layer answers `getRowAndColByPoint` with.
#include "square/SquareBoard.h"

#include "square/MosaroGameElement.h"

namespace velmora::square {

namespace {
// Larger than any distance on the canvas, so the first existing cell always
// becomes the first candidate.
constexpr float kSearchStart = 1920.0f;
}  // namespace

SquareBoard occupancyOf(const ISquareBoard& board) {
    SquareBoard plain;
    plain.exists = BoardMask{};
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            const MosaroGameElement* cell = board.cellAt(r, c);
            if (!cell) continue;
            plain.exists.set(cellBit(r, c));
            if (cell->isFilled) plain.filled.set(cellBit(r, c));
        }
    }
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
