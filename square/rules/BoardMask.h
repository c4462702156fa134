// BoardMask: the 10 x 10 square board as 100 bits of a GridMask. Cell
// (row, col) is bit row * 10 + col, so increasing bit order is the board's
// row-major order. Depends on: engine/base/GridMask.h.
#pragma once
#include "engine/base/GridMask.h"

namespace velmora::square {

constexpr int kBoardSize = 10;
constexpr int kCellCount = kBoardSize * kBoardSize;

using BoardMask = vm::GridMask<kBoardSize, kBoardSize>;

constexpr int cellBit(int row, int col) { return BoardMask::bitOf(row, col); }
constexpr bool onBoard(int row, int col) { return BoardMask::onGrid(row, col); }

}  // namespace velmora::square
