// SquareAdvisor: see SquareAdvisor.h.
#include "square/rules/SquareAdvisor.h"

#include <array>

#include "square/rules/SquareFit.h"
#include "square/rules/SquareMove.h"

namespace velmora::square {

namespace {

// Connects the square board's rules to the generic drop search, which takes this struct of static
// functions for fitting, playing and measuring a board. adviseDrop sets up a search over the tray
// and asks it for the best drop on the given board. One of the measures, openSpace, adds up the
// landing places of three large probe shapes, which are built on first use and then shared by
// later calls.
struct SquareTraits {
    using Board = SquareBoard;
    using Shape = SquareShape;
    static constexpr int kWidth = kBoardSize;
    static auto anchors(const Board& b, const Shape& s) { return fitAnchors(b, s); }
    // Changes b in place. A result of 0 means either no line or a piece that did not fit.
    static int play(Board& b, const Shape& s, int row, int col) { return playMove(b, s, row, col).lines.count(); }
    static bool fits(const Board& b, const Shape& s) { return fitsAnywhere(b, s); }
    static int filled(const Board& b) { return b.filled.count(); }
    static int holes(const Board& b) { return holeCount(b); }
    // The square:: prefix is needed: a bare openSpace here would find this member and call itself
    // without end.
    static int openSpace(const Board& b) { return square::openSpace(b); }
};

const std::array<SquareShape, 3>& probes() {
    static const std::array<SquareShape, 3> shapes = [] {
        const int square3[5][5] = {{1, 1, 1, 0, 0}, {1, 1, 1, 0, 0}, {1, 1, 1, 0, 0}, {0}, {0}};
        const int row5[5][5] = {{1, 1, 1, 1, 1}, {0}, {0}, {0}, {0}};
        const int col5[5][5] = {{1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}};
        return std::array<SquareShape, 3>{SquareShape::fromMatrix(square3), SquareShape::fromMatrix(row5),
                                          SquareShape::fromMatrix(col5)};
    }();
    return shapes;
}

}  // namespace

int openSpace(const SquareBoard& board) {
    int places = 0;
    // On an empty full 10 x 10 board this gives 8 * 8 = 64 for the square and 60 for each bar, 184
    // in all.
    for (const SquareShape& probe : probes()) places += fitAnchors(board, probe).count();
    return places;
}

AdvisedDrop adviseDrop(const SquareBoard& board, std::span<const SquareShape* const> tray) {
    return advice::DropLookAhead<SquareTraits>(tray).best(board);
}

}  // namespace velmora::square
