// AutoplayBot: see AutoplayBot.h. The search is written once over a small
// traits struct per board kind, so both boards weigh a drop the same way.
#include "host/library/AutoplayBot.h"

#include <array>
#include <bit>
#include <vector>

#include "hex/geometry/HexCoords.h"
#include "hex/geometry/HexFit.h"
#include "hex/geometry/HexLines.h"
#include "hex/geometry/HexMove.h"
#include "square/rules/SquareFit.h"
#include "square/rules/SquareMove.h"

namespace autoplay {

namespace sq = velmora::square;
namespace hx = velmora::hex;

namespace {

// Weights of the position value. Lines dominate; a piece left without any
// place is nearly as bad as losing, since the game ends when none fits.
constexpr int kLineValue = 1000;
constexpr int kHoleCost = 60;
constexpr int kOpenSpaceValue = 4;
constexpr int kFilledCost = 2;
constexpr int kStrandedCost = 20000;

struct SquareRules {
    using Board = sq::SquareBoard;
    using Shape = sq::SquareShape;
    static constexpr int kWidth = sq::kBoardSize;
    static auto anchors(const Board& b, const Shape& s) { return sq::fitAnchors(b, s); }
    // Plays the drop; the number of lines it cleared.
    static int play(Board& b, const Shape& s, int row, int col) { return sq::playMove(b, s, row, col).lines.count(); }
    static bool fits(const Board& b, const Shape& s) { return sq::fitsAnywhere(b, s); }
    static int filled(const Board& b) { return b.filled.count(); }
    static int holes(const Board& b) { return squareHoles(b); }
    static int openSpace(const Board& b) { return squareOpenSpace(b); }
};

struct HexRules {
    using Board = hx::HexBoard;
    using Shape = hx::HexShape;
    static constexpr int kWidth = hx::kGridSize;
    static auto anchors(const Board& b, const Shape& s) { return hx::fitAnchors(b, s); }
    static int play(Board& b, const Shape& s, int row, int col) {
        return std::popcount(hx::playMove(b, s, row, col).lines);
    }
    static bool fits(const Board& b, const Shape& s) { return hx::fitsAnywhere(b, s); }
    static int filled(const Board& b) { return b.filled.count(); }
    static int holes(const Board& b) { return hexHoles(b); }
    static int openSpace(const Board& b) { return hexOpenSpace(b); }
};

template <class Rules>
class Search {
public:
    using Board = typename Rules::Board;
    using Shape = typename Rules::Shape;

    explicit Search(std::span<const Shape* const> tray) : tray_(tray) {}

    Drop best(const Board& board) {
        Drop choice;
        long bestValue = 0;
        for (size_t slot = 0; slot < tray_.size(); ++slot) {
            const Shape* shape = tray_[slot];
            if (!shape || shape->empty()) continue;
            Rules::anchors(board, *shape).forEach([&](int bit) {
                const int row = bit / Rules::kWidth, col = bit % Rules::kWidth;
                Board after = board;
                const int lines = Rules::play(after, *shape, row, col);
                const long value = lines * kLineValue + followUp(after, slot);
                if (!choice.found() || value > bestValue) {
                    choice = {static_cast<int>(slot), row, col};
                    bestValue = value;
                }
            });
        }
        return choice;
    }

private:
    // The best second drop among the other tray pieces after the first one
    // went to `used`; the plain value of the position when none is left.
    long followUp(const Board& board, size_t used) {
        bool any = false;
        long best = 0;
        for (size_t slot = 0; slot < tray_.size(); ++slot) {
            const Shape* shape = tray_[slot];
            if (slot == used || !shape || shape->empty()) continue;
            bool placed = false;
            Rules::anchors(board, *shape).forEach([&](int bit) {
                Board after = board;
                const int lines = Rules::play(after, *shape, bit / Rules::kWidth, bit % Rules::kWidth);
                const long value = lines * kLineValue + leafValue(after, used, slot);
                if (!placed || value > best) best = value;
                placed = any = true;
            });
            if (!placed) return leafValue(board, used, used) - kStrandedCost;
        }
        return any ? best : leafValue(board, used, used);
    }

    // Holes, open space and fill of a position, and whether the pieces not
    // yet placed (neither `a` nor `b`) still fit.
    long leafValue(const Board& board, size_t a, size_t b) const {
        long value = -Rules::holes(board) * kHoleCost + Rules::openSpace(board) * kOpenSpaceValue -
                     Rules::filled(board) * kFilledCost;
        for (size_t slot = 0; slot < tray_.size(); ++slot) {
            const Shape* shape = tray_[slot];
            if (slot == a || slot == b || !shape || shape->empty()) continue;
            if (!Rules::fits(board, *shape)) value -= kStrandedCost;
        }
        return value;
    }

    std::span<const Shape* const> tray_;
};

// Pieces whose places measure the open space: the big square, the long bars.
const std::array<sq::SquareShape, 3>& squareProbes() {
    static const std::array<sq::SquareShape, 3> probes = [] {
        const int square3[5][5] = {{1, 1, 1, 0, 0}, {1, 1, 1, 0, 0}, {1, 1, 1, 0, 0}, {0}, {0}};
        const int row5[5][5] = {{1, 1, 1, 1, 1}, {0}, {0}, {0}, {0}};
        const int col5[5][5] = {{1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}};
        return std::array<sq::SquareShape, 3>{sq::SquareShape::fromMatrix(square3), sq::SquareShape::fromMatrix(row5),
                                              sq::SquareShape::fromMatrix(col5)};
    }();
    return probes;
}

// The same on the hex board: a compact four-cell block and bars along two
// of the three directions.
const std::array<hx::HexShape, 3>& hexProbes() {
    static const std::array<hx::HexShape, 3> probes = [] {
        const int block[4][4] = {{1, 1, 0, 0}, {1, 1, 0, 0}, {0}, {0}};
        const int row4[4][4] = {{1, 1, 1, 1}, {0}, {0}, {0}};
        const int col4[4][4] = {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
        return std::array<hx::HexShape, 3>{hx::HexShape::fromMatrix(block), hx::HexShape::fromMatrix(row4),
                                           hx::HexShape::fromMatrix(col4)};
    }();
    return probes;
}

}  // namespace

int squareHoles(const sq::SquareBoard& board) { return sq::holeCount(board); }

int squareOpenSpace(const sq::SquareBoard& board) {
    int places = 0;
    for (const sq::SquareShape& probe : squareProbes()) places += sq::fitAnchors(board, probe).count();
    return places;
}

int hexHoles(const hx::HexBoard& board) {
    int holes = 0;
    const hx::HexMask free = board.freeCells();
    free.forEach([&](int bit) {
        for (const hx::HexCoord& n : hx::neighbours(bit / hx::kGridSize, bit % hx::kGridSize))
            if (hx::isHexCell(n.row, n.col) && !board.isFilled(n.row, n.col)) return;
        ++holes;
    });
    return holes;
}

int hexOpenSpace(const hx::HexBoard& board) {
    int places = 0;
    for (const hx::HexShape& probe : hexProbes()) places += hx::fitAnchors(board, probe).count();
    return places;
}

Drop chooseSquareDrop(const sq::SquareBoard& board, std::span<const sq::SquareShape* const> tray) {
    return Search<SquareRules>(tray).best(board);
}

Drop chooseHexDrop(const hx::HexBoard& board, std::span<const hx::HexShape* const> tray) {
    return Search<HexRules>(tray).best(board);
}

}  // namespace autoplay
