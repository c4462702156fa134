// KeyTurnBoard for the square screens (classic, rotate, bomb).
#include <algorithm>

#include "modes/LayerKeyTurnBoard.h"
#include "modes/MosaroRotateLayer.h"
#include "modes/SquareGameLayer.h"
#include "square/MosaroGameElement.h"
#include "square/MosaroPendingNode.h"

namespace keyturn {

namespace {

// Answers the key turn's questions from the square layer's own state and passes its presses on to
// that layer, or to the tutorial overlay while there is one. The same class plays the rotate
// screen: rotate_ is the layer seen as that type, and null on other screens, where the rotation
// answers become false. Cells are (row, col) with rows running downward.
class SquareKeyTurnBoard : public LayerKeyTurnBoard<SquareGameLayer, MosaroPendingNode> {
public:
    explicit SquareKeyTurnBoard(SquareGameLayer* layer)
        : LayerKeyTurnBoard(layer), rotate_(dynamic_cast<MosaroRotateLayer*>(layer)) {}

    bool playable() const override {
        return !layer_->bGameOver && layer_->bTouchEnabled && !layer_->bComboActive && !layer_->bPaused;
    }
    bool isCell(int row, int col) const override { return layer_->cellAt(row, col) != nullptr; }
    // Integer division: a board of 8 would start at 3, the upper-left of its four middle cells.
    void startCell(int& row, int& col) const override { row = col = SquareGameLayer::kBoardSize / 2 - 1; }
    bool step(Step s, int& row, int& col) const override {
        int r = row, c = col;
        switch (s) {
            case Step::Left: --c; break;
            case Step::Right: ++c; break;
            case Step::Up: --r; break;  // rows run downward
            case Step::Down: ++r; break;
            // The two hex diagonals have no neighbour here, so they count as leaving the board.
            default: return false;
        }
        // The step is tried on copies, so a refused one leaves the caller's cursor where it was.
        if (!isCell(r, c)) return false;
        row = r;
        col = c;
        return true;
    }
    bool lifted(int slot) const override {
        if (slot < 0 || slot >= trayCount() || layer_->selectedNode != piece(slot)) return false;
        // On an armed rotate screen a selected piece may still be waiting to be turned; it counts
        // as lifted only once the hold has become a drag.
        return !rotate_ || !rotate_->bRotateArmed || rotate_->bHoldDragging;
    }
    bool rotationArmed() const override { return rotate_ && rotate_->bRotateArmed; }
    bool hasBottle() const override { return rotate_ != nullptr; }
    // Uses rotate_ unchecked: ask hasBottle() first, as tapBottle() does.
    vm::Vec2 bottlePoint() const override {
        const vm::Rect& r = rotate_->bottleRect;
        return layer_->convertToWorldSpace(r.origin + vm::Vec2(r.size.width / 2, r.size.height / 2));
    }
    bool guided() const override { return layer_->guideRunning(); }
    int guidedSlot() const override { return layer_->guideLayer ? layer_->guideLayer->guidedTraySlot() : -1; }
    // Tries each cell as the anchor, row by row, and takes the first whose covered cells all lie
    // in the step's target. When none fits, row and col stay untouched.
    bool guidedCell(int slot, int& row, int& col) const override {
        if (!layer_->guideLayer || slot < 0 || slot >= trayCount()) return false;
        const int cells = piece(slot)->plainShape().cellCount();
        for (int r = 0; r < SquareGameLayer::kBoardSize; ++r)
            for (int c = 0; c < SquareGameLayer::kBoardSize; ++c) {
                const trayadvice::Cells covered = trayadvice::cellsOf(*layer_, {slot, r, c});
                // A placement covering a different number of cells than the piece has is no
                // landing. An empty piece is refused here, since all_of is true for an empty list.
                if (static_cast<int>(covered.size()) != cells || cells == 0) continue;
                if (std::all_of(covered.begin(), covered.end(), [this](const auto& at) {
                        return layer_->guideLayer->isInGuideTargetBlock(at.first, at.second);
                    })) {
                    row = r;
                    col = c;
                    return true;
                }
            }
        return false;
    }
    // In the tutorial the keys' finger meets the overlay first, as a finger does.
    void touchBegan(vm::Touch* t) override {
        if (layer_->guideLayer)
            layer_->guideLayer->touchBeganFromKeys(t);
        else
            layer_->onTouchBegan(t, nullptr);
    }

private:
    MosaroRotateLayer* rotate_;
};

}  // namespace

std::unique_ptr<KeyTurnBoard> boardOf(SquareGameLayer* layer) { return std::make_unique<SquareKeyTurnBoard>(layer); }

}  // namespace keyturn
