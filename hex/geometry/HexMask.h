// HexMask: a set of hex board cells as 81 bits. Cell (row, col) of the 9 x 9
// grid is bit row * 9 + col, so increasing bit order is row-major order.
// Bits 0-63 live in `lo`, bits 64-80 in the low 17 bits of `hi`; the other
// bits of `hi` are always zero. Depends on: HexTileMatrix.
#pragma once
#include <bit>
#include <cstdint>

#include "hex/geometry/HexTileMatrix.h"

namespace velmora::hex {

constexpr int kGridBits = kGridSize * kGridSize;

constexpr bool onGrid(int row, int col) { return row >= 0 && row < kGridSize && col >= 0 && col < kGridSize; }
constexpr int hexBit(int row, int col) { return row * kGridSize + col; }

struct HexMask {
    static constexpr uint64_t kHiBits = (uint64_t{1} << (kGridBits - 64)) - 1;

    uint64_t lo = 0;
    uint64_t hi = 0;

    static constexpr HexMask bit(int i) {
        return i < 64 ? HexMask{uint64_t{1} << i, 0} : HexMask{0, uint64_t{1} << (i - 64)};
    }
    static constexpr HexMask cell(int row, int col) { return bit(hexBit(row, col)); }
    // The 61 board cells.
    static constexpr HexMask board() {
        HexMask m;
        for (int r = 0; r < kGridSize; ++r)
            for (int c = 0; c < kGridSize; ++c)
                if (isHexCell(r, c)) m.set(hexBit(r, c));
        return m;
    }

    constexpr bool test(int i) const {
        return i < 64 ? ((lo >> i) & 1) != 0 : ((hi >> (i - 64)) & 1) != 0;
    }
    constexpr bool test(int row, int col) const { return onGrid(row, col) && test(hexBit(row, col)); }
    constexpr void set(int i) { *this = *this | bit(i); }
    constexpr void reset(int i) { *this = *this & ~bit(i); }

    constexpr HexMask operator&(HexMask o) const { return {lo & o.lo, hi & o.hi}; }
    constexpr HexMask operator|(HexMask o) const { return {lo | o.lo, hi | o.hi}; }
    constexpr HexMask operator~() const { return {~lo, ~hi & kHiBits}; }
    constexpr HexMask& operator&=(HexMask o) { return *this = *this & o; }
    constexpr HexMask& operator|=(HexMask o) { return *this = *this | o; }
    constexpr bool operator==(const HexMask&) const = default;

    constexpr bool any() const { return (lo | hi) != 0; }
    constexpr bool none() const { return !any(); }
    constexpr bool contains(HexMask o) const { return (o & ~*this).none(); }
    constexpr int count() const { return std::popcount(lo) + std::popcount(hi); }
    constexpr int lowest() const {
        if (lo) return std::countr_zero(lo);
        if (hi) return 64 + std::countr_zero(hi);
        return -1;
    }

    // Bit p of the result is bit p + d of this mask; bits leaving 0-80 are dropped.
    constexpr HexMask shifted(int d) const {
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

    template <class Fn>
    constexpr void forEach(Fn&& fn) const {
        for (uint64_t w = lo; w; w &= w - 1) fn(std::countr_zero(w));
        for (uint64_t w = hi; w; w &= w - 1) fn(64 + std::countr_zero(w));
    }
};

inline constexpr HexMask kBoardCells = HexMask::board();

}  // namespace velmora::hex
