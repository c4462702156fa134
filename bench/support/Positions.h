// Positions: the boards and pieces the benchmarks play on, the same on
// every run (fixed seeds): half-full boards of random cells, a half-full
// checkerboard on which no piece of two or more blocks fits, and the
// shapes of the square table; a full board with one corner gap.
#pragma once
#include <algorithm>
#include <random>
#include <vector>

#include "square/rules/SquareRules.h"
#include "square/shapes/PendingTileManager.h"

namespace bench {

namespace sq = velmora::square;

// `count` boards with `filled` random cells each.
inline std::vector<sq::SquareBoard> randomBoards(int count, int filled, unsigned seed = 20261223) {
    std::mt19937 rng(seed);
    std::vector<sq::SquareBoard> boards;
    for (int b = 0; b < count; ++b) {
        std::vector<int> cells(sq::kCellCount);
        for (int i = 0; i < sq::kCellCount; ++i) cells[static_cast<size_t>(i)] = i;
        std::shuffle(cells.begin(), cells.end(), rng);
        sq::SquareBoard board;
        for (int i = 0; i < filled; ++i) board.filled.set(cells[static_cast<size_t>(i)]);
        boards.push_back(board);
    }
    return boards;
}

// Every other cell filled: half full, and only a single block fits.
inline sq::SquareBoard checkerboard() {
    sq::SquareBoard board;
    for (int r = 0; r < sq::kBoardSize; ++r)
        for (int c = 0; c < sq::kBoardSize; ++c)
            if ((r + c) % 2 == 0) board.filled.set(sq::cellBit(r, c));
    return board;
}

// Every cell but the top left 3 x 3, which the 3 x 3 piece completes: rows
// 0-2 and columns 0-2 at once.
inline sq::SquareBoard fullBoardButCorner() {
    sq::SquareBoard board;
    board.filled = sq::BoardMask::all();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) board.filled.reset(sq::cellBit(r, c));
    return board;
}

inline PendingTileManager& shapeTable() {
    static PendingTileManager table = [] {
        PendingTileManager t;
        t.init();
        return t;
    }();
    return table;
}

// The table's shapes as the rules see them, the single block first.
inline std::vector<sq::SquareShape> tableShapes() {
    std::vector<sq::SquareShape> shapes;
    PendingTileManager& table = shapeTable();
    for (int g = 0; g < table.groupCount(); ++g)
        for (int i = 0; i < table.groupSize(g); ++i)
            shapes.push_back(sq::SquareShape::fromMatrix(table.getTiles(g, i)->matrix));
    return shapes;
}

}  // namespace bench
