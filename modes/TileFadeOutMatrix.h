// TileFadeOutMatrix: the order in which the square board fades out at game
// over. Cells are numbered 0-99 along a clockwise spiral from the top-left
// corner (top row rightwards, right column down, bottom row leftwards, left
// column up), ring by ring inwards; the last cell is row 5, column 4.
// Depends on nothing.
#pragma once
#include <array>

namespace velmora::modes {

constexpr std::array<int, 100> makeSpiralOrder() {
    std::array<int, 100> order{};
    int top = 0, bottom = 9, left = 0, right = 9, n = 0;
    while (top <= bottom && left <= right) {
        for (int c = left; c <= right; ++c) order[static_cast<size_t>(top * 10 + c)] = n++;
        for (int r = top + 1; r <= bottom; ++r) order[static_cast<size_t>(r * 10 + right)] = n++;
        if (top < bottom)
            for (int c = right - 1; c >= left; --c) order[static_cast<size_t>(bottom * 10 + c)] = n++;
        if (left < right)
            for (int r = bottom - 1; r > top; --r) order[static_cast<size_t>(r * 10 + left)] = n++;
        ++top;
        --bottom;
        ++left;
        --right;
    }
    return order;
}

}  // namespace velmora::modes

// Row-major 10 x 10: the fade position of cell (r, c) is TileFadeOutMatrix[r * 10 + c].
inline constexpr std::array<int, 100> TileFadeOutMatrix = velmora::modes::makeSpiralOrder();
