// HexEvents: the game events of the hex board, built from the live cells and
// pieces so the hex layer reports a drop or a game over with one call. The
// board is reported in the layout of the hex record: rows and columns 0-8
// of the 10 x 10 table, -1 where no cell is or the cell is empty. Every
// function returns at once when no one listens (gameevents::active()).
// Depends on: core/GameEvents, IHexBoard, hex cells and pieces.
#pragma once
#include <vector>

#include "core/GameEvents.h"

class IHexBoard;
class MosaroPendingNode_Hex;

namespace hexevents {

inline constexpr int kHexMode = 4;

gameevents::BoardCells boardOf(const IHexBoard& board);
// A piece's shape table entry and its cells as board offsets from its
// anchor, as they fall with the anchor on an even row.
gameevents::TrayPiece trayPieceOf(const MosaroPendingNode_Hex& piece);

// Call on an accepted drop while the landing cells are still marked and not
// yet filled: the marked cells are the cells the drop fills.
void dropping(const IHexBoard& board, const MosaroPendingNode_Hex* piece);
void gameOver(const IHexBoard& board, int score, int best, const std::vector<MosaroPendingNode_Hex*>& tray);

}  // namespace hexevents
