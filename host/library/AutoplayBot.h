// AutoplayBot: which tray piece to drop where, chosen on plain board data
// (no nodes), for the square boards and the hex board alike. The choice is a
// greedy look-ahead: every drop of every tray piece, each followed by the
// best drop of another tray piece, valued by the lines the two clear, the
// holes they leave, the open space that stays for big pieces and whether
// the pieces still unplaced fit somewhere afterwards.
#pragma once
#include <span>

#include "hex/geometry/HexBoard.h"
#include "hex/geometry/HexShape.h"
#include "square/rules/SquareBoard.h"
#include "square/rules/SquareShape.h"

namespace autoplay {

struct Drop {
    int slot = -1;  // index into the tray; -1 when no piece fits anywhere
    int row = 0;    // where the piece's anchor lands
    int col = 0;
    bool found() const { return slot >= 0; }
};

// Null tray entries are empty slots.
Drop chooseSquareDrop(const velmora::square::SquareBoard& board,
                      std::span<const velmora::square::SquareShape* const> tray);
Drop chooseHexDrop(const velmora::hex::HexBoard& board, std::span<const velmora::hex::HexShape* const> tray);

// The measures the choice weighs, exposed for their own tests.
int squareHoles(const velmora::square::SquareBoard& board);
int squareOpenSpace(const velmora::square::SquareBoard& board);
int hexHoles(const velmora::hex::HexBoard& board);
int hexOpenSpace(const velmora::hex::HexBoard& board);

}  // namespace autoplay
