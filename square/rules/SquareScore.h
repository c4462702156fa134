// SquareScore: points for one placement. Without a line every block scores
// 10; with L lines the placement scores 10 * (5L^2 + 5L + blocks).
// Depends on nothing.
#pragma once

namespace velmora::square {

constexpr int placementScore(int placedCells, int lineCount) {
    if (lineCount <= 0) return placedCells * 10;
    return (lineCount * (5 * lineCount + 5) + placedCells) * 10;
}

}  // namespace velmora::square
