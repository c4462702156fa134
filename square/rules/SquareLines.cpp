// SquareLines: full-line detection on 10-bit row chunks. A row is full when
// its chunk of covered-or-missing cells is all ones; a column is full when
// that bit is set in every row's chunk.
#include "square/rules/SquareLines.h"

#include <bit>

namespace velmora::square {

namespace {

// Reduces a mask of covered cells to two bit sets, full rows and full columns, and turns such sets
// back into ordered line references or cell masks. findFullLines reads the board one row chunk at
// a time, and lineCells goes through orderedLines and lineMask to rebuild the cells. No state is
// kept between calls.
constexpr uint64_t kRowBits = (uint64_t{1} << kBoardSize) - 1;

uint64_t rowChunk(BoardMask m, int row) { return m.shifted(row * kBoardSize).lo & kRowBits; }

}  // namespace

int FullLines::count() const { return std::popcount(rows) + std::popcount(cols); }

BoardMask rowMask(int row) {
    if (row < 0 || row >= kBoardSize) return {};
    // A negative shift moves bits up: row 3 shifts by -30 and so covers bits 30 to 39.
    return BoardMask{kRowBits, 0}.shifted(-row * kBoardSize);
}

BoardMask columnMask(int col) {
    BoardMask m;
    if (col < 0 || col >= kBoardSize) return m;
    for (int r = 0; r < kBoardSize; ++r) m.set(cellBit(r, col));
    return m;
}

BoardMask lineMask(LineRef line) { return line.column ? columnMask(line.index) : rowMask(line.index); }

FullLines findFullLines(BoardMask covered, BoardMask exists) {
    // Missing cells count as done, so a gap in the board does not stop its line from being full.
    const BoardMask done = (covered & exists) | ~exists;
    FullLines lines;
    uint64_t colsDone = kRowBits;
    uint64_t colsExisting = 0;
    for (int r = 0; r < kBoardSize; ++r) {
        const uint64_t chunk = rowChunk(done, r);
        const uint64_t present = rowChunk(exists, r);
        // A row with no existing cell also has an all-ones chunk; the test on present keeps it
        // from being reported.
        if (chunk == kRowBits && present != 0) lines.rows |= static_cast<uint16_t>(1u << r);
        colsDone &= chunk;
        colsExisting |= present;
    }
    // A column survives the AND over the rows only if done in each one; colsExisting then drops
    // columns that have no cell at all.
    lines.cols = static_cast<uint16_t>(colsDone & colsExisting);
    return lines;
}

LineList orderedLines(FullLines lines) {
    LineList list;
    for (int r = 0; r < kBoardSize; ++r)
        if (lines.rows & (1u << r)) list.items[static_cast<size_t>(list.size++)] = {false, r};
    for (int c = 0; c < kBoardSize; ++c)
        if (lines.cols & (1u << c)) list.items[static_cast<size_t>(list.size++)] = {true, c};
    return list;
}

BoardMask lineCells(FullLines lines) {
    BoardMask cells;
    for (const LineRef& line : orderedLines(lines)) cells |= lineMask(line);
    return cells;
}

}  // namespace velmora::square
