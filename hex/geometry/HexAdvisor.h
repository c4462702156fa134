// HexAdvisor: which tray piece to drop where on the hex board, weighed as
// on the square boards (square/rules/DropLookAhead). The autoplay plays its
// advice; the game screen shows it as a hint.
#pragma once
#include <span>

#include "hex/geometry/HexBoard.h"
#include "hex/geometry/HexShape.h"
#include "square/rules/DropLookAhead.h"

namespace velmora::hex {

using advice::AdvisedDrop;

// Null tray entries are empty slots.
AdvisedDrop adviseDrop(const HexBoard& board, std::span<const HexShape* const> tray);

// Free cells whose every neighbour on the board is filled.
int isolatedHoles(const HexBoard& board);
// The places left for a compact four-cell block and bars of four along two
// of the three directions.
int openSpace(const HexBoard& board);

}  // namespace velmora::hex
