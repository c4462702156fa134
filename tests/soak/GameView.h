// GameView: what a live game screen shows, read the same way for every mode
// (the square-board screens and the hex screen): board cells, tray, score,
// and the node of every block on the board, so the soak's checks are written
// once.
#pragma once
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace vm {
class Node;
}

namespace soak {

struct CellView {
    int row = 0;
    int col = 0;
    int color = -1;  // -1 empty, 0-11 a block, 12 a bomb
};

struct GameView {
    vm::Node* layer = nullptr;
    const char* kind = "";         // "classic", "rotate", "bomb", "hex"
    std::string recordKey;         // where the screen saves its game
    int score = 0;
    bool gameOver = false;
    bool pieceHeld = false;        // a tray piece is being dragged
    bool guided = false;           // the tutorial runs (its board is not a saved one)
    std::vector<vm::Node*> tray;   // the tray pieces, left to right
    std::vector<vm::Vec2> slots;   // centre of each tray slot
    // From the finger to a lifted piece of each slot (a drop aimed at a
    // cell puts the finger this far from it).
    std::vector<vm::Vec2> liftOffsets;
    // Where each block of a lifted piece sits, from its anchor block.
    std::vector<std::vector<vm::Vec2>> pieceBlocks;
    std::vector<CellView> board;   // one entry per board cell, from the board table
    // Every filled block found among the board node's children (a second
    // block in one cell shows up here, whatever the table says).
    std::vector<CellView> blocksOnBoard;
    std::vector<vm::Vec2> cellCentres;  // of the board cells, in the layer's space
};

// The live game screens of the process (the slots of gEnv), read now.
std::vector<GameView> liveGames();

}  // namespace soak
