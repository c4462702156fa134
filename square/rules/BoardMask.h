// BoardMask: the 10 x 10 square board as 100 bits. Cell (row, col) is bit
// row * 10 + col, so increasing bit order is the board's row-major order.
// Bits 0-63 live in `lo`, bits 64-99 in the low 36 bits of `hi`; the top 28
// bits of `hi` are always zero. Two plain words keep it portable to targets
// without a 128-bit integer. Depends on: <bit>, <cstdint>.
#pragma once
#include <bit>
#include <cstdint>

namespace velmora::square {

constexpr int kBoardSize = 10;
constexpr int kCellCount = kBoardSize * kBoardSize;

constexpr int cellBit(int row, int col) { return row * kBoardSize + col; }
constexpr bool onBoard(int row, int col) {
    return row >= 0 && row < kBoardSize && col >= 0 && col < kBoardSize;
}

struct BoardMask {
    static constexpr uint64_t kHiBits = (uint64_t{1} << (kCellCount - 64)) - 1;

    uint64_t lo = 0;
    uint64_t hi = 0;

    static constexpr BoardMask all() { return {~uint64_t{0}, kHiBits}; }
    static constexpr BoardMask bit(int i) {
        return i < 64 ? BoardMask{uint64_t{1} << i, 0} : BoardMask{0, uint64_t{1} << (i - 64)};
    }
    static constexpr BoardMask cell(int row, int col) { return bit(cellBit(row, col)); }

    constexpr bool test(int i) const {
        return i < 64 ? ((lo >> i) & 1) != 0 : ((hi >> (i - 64)) & 1) != 0;
    }
    constexpr bool test(int row, int col) const { return onBoard(row, col) && test(cellBit(row, col)); }
    constexpr void set(int i) { *this = *this | bit(i); }
    constexpr void reset(int i) { *this = *this & ~bit(i); }

    constexpr BoardMask operator&(BoardMask o) const { return {lo & o.lo, hi & o.hi}; }
    constexpr BoardMask operator|(BoardMask o) const { return {lo | o.lo, hi | o.hi}; }
    constexpr BoardMask operator^(BoardMask o) const { return {lo ^ o.lo, hi ^ o.hi}; }
    constexpr BoardMask operator~() const { return {~lo, ~hi & kHiBits}; }
    constexpr BoardMask& operator&=(BoardMask o) { return *this = *this & o; }
    constexpr BoardMask& operator|=(BoardMask o) { return *this = *this | o; }
    constexpr bool operator==(const BoardMask&) const = default;

    constexpr bool any() const { return (lo | hi) != 0; }
    constexpr bool none() const { return !any(); }
    constexpr bool contains(BoardMask o) const { return (o & ~*this).none(); }
    constexpr int count() const { return std::popcount(lo) + std::popcount(hi); }
    // The lowest set bit (first cell in row-major order), or -1.
    constexpr int lowest() const {
        if (lo) return std::countr_zero(lo);
        if (hi) return 64 + std::countr_zero(hi);
        return -1;
    }

    // Bit p of the result is bit p + d of this mask (d > 0 moves cells towards
    // lower bits, d < 0 towards higher ones); bits leaving 0-99 are dropped.
    constexpr BoardMask shifted(int d) const {
        if (d == 0) return *this;
        if (d > 0) {
            if (d >= 128) return {};
            if (d >= 64) return {hi >> (d - 64), 0};
            return {(lo >> d) | (hi << (64 - d)), hi >> d};
        }
        const int s = -d;
        if (s >= 128) return {};
        if (s >= 64) return {0, (lo << (s - 64)) & kHiBits};
        return {lo << s, ((hi << s) | (lo >> (64 - s))) & kHiBits};
    }

    // Calls fn(bitIndex) for every set bit, in increasing order.
    template <class Fn>
    constexpr void forEach(Fn&& fn) const {
        for (uint64_t w = lo; w; w &= w - 1) fn(std::countr_zero(w));
        for (uint64_t w = hi; w; w &= w - 1) fn(64 + std::countr_zero(w));
    }
};

}  // namespace velmora::square
