// KeyTurnBoard for the hex screen: the cursor moves along the six neighbours.
#include "hex/MosaroGameLayer_Hex.h"
#include "hex/MosaroPendingNode_Hex.h"
#include "hex/geometry/HexCoords.h"
#include "hex/geometry/HexTileMatrix.h"
#include "modes/LayerKeyTurnBoard.h"

namespace keyturn {

namespace {

namespace hx = velmora::hex;

// Answers the keyboard cursor's questions from the layer's current state and the hex geometry; it
// keeps no copy of the board, so the layer must outlive it.
class HexKeyTurnBoard : public LayerKeyTurnBoard<MosaroGameLayer_Hex, MosaroPendingNode_Hex> {
public:
    using LayerKeyTurnBoard::LayerKeyTurnBoard;

    bool playable() const override { return !layer_->bGameOver; }
    bool isCell(int row, int col) const override { return hx::isHexCell(row, col); }
    // Half the grid size in both directions is the middle of the board.
    void startCell(int& row, int& col) const override { row = col = hx::kGridSize / 2; }
    bool step(Step s, int& row, int& col) const override {
        // neighbours(): left, right, upper-left, upper-right, lower-left, lower-right.
        const auto n = hx::neighbours(row, col);
        // Up means upper-left and UpRight upper-right, since a hex has no neighbour straight
        // above; a step not named here takes index 5, lower-right.
        const size_t pick = s == Step::Left      ? 0
                            : s == Step::Right   ? 1
                            : s == Step::Up      ? 2
                            : s == Step::UpRight ? 3
                            : s == Step::DownLeft ? 4
                                                  : 5;
        // Off the board the step is refused before row and col are written, so the cursor stays
        // put.
        if (!isCell(n[pick].row, n[pick].col)) return false;
        row = n[pick].row;
        col = n[pick].col;
        return true;
    }
    // The range test must precede piece(slot), which indexes the tray.
    bool lifted(int slot) const override {
        return slot >= 0 && slot < trayCount() && layer_->selectedNode == piece(slot);
    }
};

}  // namespace

std::unique_ptr<KeyTurnBoard> boardOf(MosaroGameLayer_Hex* layer) { return std::make_unique<HexKeyTurnBoard>(layer); }

}  // namespace keyturn
