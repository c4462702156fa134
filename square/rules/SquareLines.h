// SquareLines: full rows and columns. A line is full when every existing cell
// of it is covered (filled, or for the preview filled or marked) and it has at
// least one existing cell. Lines are reported in the game's order: rows 0-9,
// then columns 0-9; each line's cells run left to right or top to bottom.
// Depends on: BoardMask, SquareBoard.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "square/rules/BoardMask.h"
#include "square/rules/SquareBoard.h"

namespace velmora::square {

struct FullLines {
    uint16_t rows = 0;  // bit r: row r is full
    uint16_t cols = 0;  // bit c: column c is full

    int count() const;
    bool any() const { return (rows | cols) != 0; }
    bool operator==(const FullLines&) const = default;
};

struct LineRef {
    bool column = false;
    int index = 0;
    bool operator==(const LineRef&) const = default;
};

// The full lines in game order, at most 20.
struct LineList {
    std::array<LineRef, 2 * kBoardSize> items{};
    int size = 0;
    const LineRef* begin() const { return items.data(); }
    const LineRef* end() const { return items.data() + size; }
};

BoardMask rowMask(int row);
BoardMask columnMask(int col);
BoardMask lineMask(LineRef line);

FullLines findFullLines(BoardMask covered, BoardMask exists = BoardMask::all());
inline FullLines findFullLines(const SquareBoard& board) { return findFullLines(board.filled, board.exists); }

LineList orderedLines(FullLines lines);
// Every cell lying on one of the lines.
BoardMask lineCells(FullLines lines);

}  // namespace velmora::square
