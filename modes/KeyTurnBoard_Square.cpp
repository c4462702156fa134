// KeyTurnBoard for the square screens (classic, rotate, bomb).
#include "engine/ui/Button.h"
#include "modes/KeyTurnBoard.h"
#include "modes/MosaroRotateLayer.h"
#include "modes/PointerAim.h"
#include "modes/SquareGameLayer.h"
#include "square/MosaroGameElement.h"
#include "square/MosaroPendingNode.h"

namespace keyturn {

namespace {

class SquareKeyTurnBoard : public KeyTurnBoard {
public:
    explicit SquareKeyTurnBoard(SquareGameLayer* layer)
        : layer_(layer), rotate_(dynamic_cast<MosaroRotateLayer*>(layer)) {}

    vm::Node* layer() const override { return layer_; }
    bool playable() const override {
        return !layer_->bGameOver && layer_->bTouchEnabled && !layer_->bComboActive && !layer_->bPaused;
    }
    int trayCount() const override { return static_cast<int>(layer_->pendingNodes.size()); }
    vm::Vec2 slotPoint(int slot) const override { return pointeraim::slotPoint(*layer_, *piece(slot)); }
    vm::Vec2 fingerFor(int slot, int row, int col) const override {
        return pointeraim::fingerForCell(*layer_, *piece(slot), row, col);
    }
    vm::Vec2 putBackPoint() const override { return layer_->convertToWorldSpace(vm::Vec2(layer_->getContentSize().width / 2, layer_->dragFloorY - 10)); }
    bool keepsPiece(vm::Vec2 p) const override { return layer_->convertToNodeSpace(p).y >= layer_->dragFloorY; }
    bool isCell(int row, int col) const override { return layer_->cellAt(row, col) != nullptr; }
    void startCell(int& row, int& col) const override { row = col = SquareGameLayer::kBoardSize / 2 - 1; }
    bool step(Step s, int& row, int& col) const override {
        int r = row, c = col;
        switch (s) {
            case Step::Left: --c; break;
            case Step::Right: ++c; break;
            case Step::Up: --r; break;  // rows run downward
            case Step::Down: ++r; break;
            default: return false;
        }
        if (!isCell(r, c)) return false;
        row = r;
        col = c;
        return true;
    }
    void touchBegan(vm::Touch* t) override { layer_->onTouchBegan(t, nullptr); }
    void touchMoved(vm::Touch* t) override { layer_->onTouchMoved(t, nullptr); }
    void touchEnded(vm::Touch* t) override { layer_->onTouchEnded(t, nullptr); }
    bool lifted(int slot) const override {
        if (slot < 0 || slot >= trayCount() || layer_->selectedNode != piece(slot)) return false;
        return !rotate_ || !rotate_->bRotateArmed || rotate_->bHoldDragging;
    }
    bool holdsAny() const override { return layer_->selectedNode != nullptr; }
    bool settled(int slot) const override {
        return slot >= 0 && slot < trayCount() && piece(slot)->getNumberOfRunningActions() == 0;
    }
    vm::Touch* heldBy() const override { return layer_->activeTouch; }
    void pause() override { layer_->enterBtnRefresh(nullptr, vm::touchphase::kEnded); }
    bool rotationArmed() const override { return rotate_ && rotate_->bRotateArmed; }
    bool hasBottle() const override { return rotate_ != nullptr; }
    vm::Vec2 bottlePoint() const override {
        const vm::Rect& r = rotate_->bottleRect;
        return layer_->convertToWorldSpace(r.origin + vm::Vec2(r.size.width / 2, r.size.height / 2));
    }
    std::optional<trayadvice::AdvisedDrop> advice() override { return trayadvice::adviceFor(*layer_); }
    trayadvice::Cells adviceCells(const trayadvice::AdvisedDrop& d) const override {
        return trayadvice::cellsOf(*layer_, d);
    }
    vm::Vec2 cellPoint(int row, int col) const override { return layer_->getPointByRowCol(row, col); }
    int score() const override { return layer_->score; }
    bool gameOver() const override { return layer_->bGameOver; }
    bool guided() const override { return layer_->guideRunning(); }

private:
    MosaroPendingNode* piece(int slot) const { return layer_->pendingNodes[static_cast<size_t>(slot)]; }
    SquareGameLayer* layer_;
    MosaroRotateLayer* rotate_;
};

}  // namespace

std::unique_ptr<KeyTurnBoard> boardOf(SquareGameLayer* layer) { return std::make_unique<SquareKeyTurnBoard>(layer); }

}  // namespace keyturn
