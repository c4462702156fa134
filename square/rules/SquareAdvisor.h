// SquareAdvisor: which tray piece to drop where on a square board, chosen
// on plain board data (see DropLookAhead). The autoplay plays its advice;
// the game screens show it as a hint.
#pragma once
#include <span>

#include "square/rules/DropLookAhead.h"
#include "square/rules/SquareBoard.h"
#include "square/rules/SquareShape.h"

namespace velmora::square {

using advice::AdvisedDrop;

// Null tray entries are empty slots.
AdvisedDrop adviseDrop(const SquareBoard& board, std::span<const SquareShape* const> tray);

// The places left for big pieces (the 3 x 3 square and both bars of five),
// one measure the advice weighs.
int openSpace(const SquareBoard& board);

}  // namespace velmora::square
