// DropLookAhead: the advisor's search, written once over a small traits
// struct per board kind so the square and the hex boards weigh a drop the
// same way. Every drop of every tray piece, each followed by the best drop
// of another tray piece, is valued by the lines the two clear, the holes
// they leave, the open space that stays for big pieces and whether the
// pieces still unplaced fit somewhere afterwards.
//
// A Rules struct gives: Board, Shape, kWidth (cells per grid row), and
// static anchors(board, shape) (a mask with forEach over cell bits),
// play(board&, shape, row, col) -> lines cleared, fits(board, shape),
// filled(board), holes(board), openSpace(board).
#pragma once
#include <cstddef>
#include <span>

namespace velmora::advice {

struct AdvisedDrop {
    int slot = -1;  // index into the tray; -1 when no piece fits anywhere
    int row = 0;    // where the piece's anchor lands
    int col = 0;
    bool found() const { return slot >= 0; }
    bool operator==(const AdvisedDrop&) const = default;
};

// Weights of the position value. Lines dominate; a piece left without any
// place is nearly as bad as losing, since the game ends when none fits.
inline constexpr int kLineValue = 1000;
inline constexpr int kHoleCost = 60;
inline constexpr int kOpenSpaceValue = 4;
inline constexpr int kFilledCost = 2;
inline constexpr int kStrandedCost = 20000;

template <class Rules>
class DropLookAhead {
public:
    using Board = typename Rules::Board;
    using Shape = typename Rules::Shape;

    explicit DropLookAhead(std::span<const Shape* const> tray) : tray_(tray) {}

    AdvisedDrop best(const Board& board) const {
        AdvisedDrop choice;
        long bestValue = 0;
        for (size_t slot = 0; slot < tray_.size(); ++slot) {
            const Shape* shape = tray_[slot];
            if (!usable(shape)) continue;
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
    static bool usable(const Shape* shape) { return shape && !shape->empty(); }

    // The best second drop among the other tray pieces after the first one
    // went to `used`; the plain value of the position when none is left.
    long followUp(const Board& board, size_t used) const {
        bool any = false;
        long best = 0;
        for (size_t slot = 0; slot < tray_.size(); ++slot) {
            const Shape* shape = tray_[slot];
            if (slot == used || !usable(shape)) continue;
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
            if (slot == a || slot == b || !usable(shape)) continue;
            if (!Rules::fits(board, *shape)) value -= kStrandedCost;
        }
        return value;
    }

    std::span<const Shape* const> tray_;
};

}  // namespace velmora::advice
