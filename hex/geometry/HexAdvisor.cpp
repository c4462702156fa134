// HexAdvisor: see HexAdvisor.h.
#include "hex/geometry/HexAdvisor.h"

#include <array>
#include <bit>

#include "hex/geometry/HexCoords.h"
#include "hex/geometry/HexFit.h"
#include "hex/geometry/HexLines.h"
#include "hex/geometry/HexMove.h"

namespace velmora::hex {

namespace {

// Measures a hex board and hands the choice of a drop to the look-ahead search used for the square
// boards. HexTraits is the adapter that turns the search's steps into calls on the hex fit, move
// and hole rules. The tray goes in when the search object is made, the board when best is called.
struct HexTraits {
    using Board = HexBoard;
    using Shape = HexShape;
    static constexpr int kWidth = kGridSize;
    static auto anchors(const Board& b, const Shape& s) { return fitAnchors(b, s); }
    // The board passed in is changed: the piece is placed and full lines are cleared.
    static int play(Board& b, const Shape& s, int row, int col) { return std::popcount(playMove(b, s, row, col).lines); }
    static bool fits(const Board& b, const Shape& s) { return fitsAnywhere(b, s); }
    static int filled(const Board& b) { return b.filled.count(); }
    static int holes(const Board& b) { return isolatedHoles(b); }
    // The hex:: prefix reaches the free function; without it the name would find this member.
    static int openSpace(const Board& b) { return hex::openSpace(b); }
};

const std::array<HexShape, 3>& probes() {
    static const std::array<HexShape, 3> shapes = [] {
        const int block[4][4] = {{1, 1, 0, 0}, {1, 1, 0, 0}, {0}, {0}};
        const int row4[4][4] = {{1, 1, 1, 1}, {0}, {0}, {0}};
        const int col4[4][4] = {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
        return std::array<HexShape, 3>{HexShape::fromMatrix(block), HexShape::fromMatrix(row4),
                                       HexShape::fromMatrix(col4)};
    }();
    return shapes;
}

}  // namespace

int isolatedHoles(const HexBoard& board) {
    int holes = 0;
    // The return inside the lambda ends only the current cell's check. Neighbours off the board
    // are ignored, so corner (0, 2) counts once (0, 3), (1, 1) and (1, 2) are filled.
    board.freeCells().forEach([&](int bit) {
        for (const HexCoord& n : neighbours(bit / kGridSize, bit % kGridSize))
            if (isHexCell(n.row, n.col) && !board.isFilled(n.row, n.col)) return;
        ++holes;
    });
    return holes;
}

int openSpace(const HexBoard& board) {
    int places = 0;
    // Anchors are counted, so overlapping places each add one: on an empty board the row of four
    // alone gives 34.
    for (const HexShape& probe : probes()) places += fitAnchors(board, probe).count();
    return places;
}

AdvisedDrop adviseDrop(const HexBoard& board, std::span<const HexShape* const> tray) {
    return advice::DropLookAhead<HexTraits>(tray).best(board);
}

}  // namespace velmora::hex
