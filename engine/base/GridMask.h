// GridMask: a set of cells of a rows x cols grid as at most 128 bits. Cell
// (row, col) is bit row * cols + col, so increasing bit order is the grid's
// row-major order. Bits 0-63 live in `lo`, the rest in the low bits of `hi`;
// bits past the last cell are always zero. Two plain words keep it portable
// to targets without a 128-bit integer. The boards' rules (fit tests, lines)
// are shifts and ands of these masks; only their geometry differs.
// Depends on: <bit>, <cstdint>.
#pragma once
#include <bit>
#include <cstdint>

namespace vm {

template <int Rows, int Cols>
struct GridMask {
    static constexpr int kRows = Rows;
    static constexpr int kCols = Cols;
    static constexpr int kBits = Rows * Cols;
    static_assert(kBits > 64 && kBits <= 128, "two words, the second one in use");
    static constexpr uint64_t kHiBits = kBits == 128 ? ~uint64_t{0} : (uint64_t{1} << (kBits - 64)) - 1;

    uint64_t lo = 0;
    uint64_t hi = 0;

    static constexpr bool onGrid(int row, int col) { return row >= 0 && row < Rows && col >= 0 && col < Cols; }
    static constexpr int bitOf(int row, int col) { return row * Cols + col; }

    static constexpr GridMask all() { return {~uint64_t{0}, kHiBits}; }
    static constexpr GridMask bit(int i) {
        return i < 64 ? GridMask{uint64_t{1} << i, 0} : GridMask{0, uint64_t{1} << (i - 64)};
    }
    static constexpr GridMask cell(int row, int col) { return bit(bitOf(row, col)); }

    constexpr bool test(int i) const {
        return i < 64 ? ((lo >> i) & 1) != 0 : ((hi >> (i - 64)) & 1) != 0;
    }
    constexpr bool test(int row, int col) const { return onGrid(row, col) && test(bitOf(row, col)); }
    constexpr void set(int i) { *this = *this | bit(i); }
    constexpr void reset(int i) { *this = *this & ~bit(i); }

    constexpr GridMask operator&(GridMask o) const { return {lo & o.lo, hi & o.hi}; }
    constexpr GridMask operator|(GridMask o) const { return {lo | o.lo, hi | o.hi}; }
    constexpr GridMask operator^(GridMask o) const { return {lo ^ o.lo, hi ^ o.hi}; }
    constexpr GridMask operator~() const { return {~lo, ~hi & kHiBits}; }
    constexpr GridMask& operator&=(GridMask o) { return *this = *this & o; }
    constexpr GridMask& operator|=(GridMask o) { return *this = *this | o; }
    constexpr bool operator==(const GridMask&) const = default;

    constexpr bool any() const { return (lo | hi) != 0; }
    constexpr bool none() const { return !any(); }
    constexpr bool contains(GridMask o) const { return (o & ~*this).none(); }
    constexpr int count() const { return std::popcount(lo) + std::popcount(hi); }
    // The lowest set bit (first cell in row-major order), or -1.
    constexpr int lowest() const {
        if (lo) return std::countr_zero(lo);
        if (hi) return 64 + std::countr_zero(hi);
        return -1;
    }
    // The highest set bit (last cell in row-major order), or -1.
    constexpr int highest() const {
        if (hi) return 127 - std::countl_zero(hi);
        if (lo) return 63 - std::countl_zero(lo);
        return -1;
    }

    // Bit p of the result is bit p + d of this mask (d > 0 moves cells towards
    // lower bits, d < 0 towards higher ones); bits leaving the grid are dropped.
    constexpr GridMask shifted(int d) const {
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

}  // namespace vm
