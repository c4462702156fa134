// SquareEvents: the game events of a square board (classic, rotate, bomb),
// built from the live cells and pieces so each layer reports a drop, a
// clear or a game over with one call. Every function returns at once when
// no one listens (gameevents::active()).
// Depends on: core/GameEvents, ISquareBoard, square cells and pieces.
#pragma once
#include <vector>

#include "core/GameEvents.h"

class ISquareBoard;
class MosaroGameElement;
class MosaroPendingNode;

namespace squareevents {

// The board as its saved record holds it: -1 empty, the colour of a
// filled cell, 12 for a bomb.
gameevents::BoardCells boardOf(const ISquareBoard& board);
// A piece's shape table entry and its blocks as offsets from its anchor.
gameevents::TrayPiece trayPieceOf(const MosaroPendingNode& piece);

// Call on an accepted drop while the landing cells are still marked and not
// yet filled: the marked cells are the cells the drop fills.
void dropping(const ISquareBoard& board, int mode, const MosaroPendingNode* piece);
// The lines about to be cleared, each as its cells.
void clearing(int mode, const std::vector<std::vector<MosaroGameElement*>>& lines);
// The blocks have fallen; `after` is the board once they have landed.
void fell(int mode, const gameevents::BoardCells& after);
void gameOver(const ISquareBoard& board, int mode, int score, int best, const std::vector<MosaroPendingNode*>& tray);

}  // namespace squareevents
