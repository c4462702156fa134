// KeyTurnBoard for the hex screen: the cursor moves along the six neighbours.
#include "engine/ui/Button.h"
#include "hex/MosaroGameLayer_Hex.h"
#include "hex/MosaroPendingNode_Hex.h"
#include "hex/geometry/HexCoords.h"
#include "hex/geometry/HexTileMatrix.h"
#include "modes/KeyTurnBoard.h"
#include "modes/PointerAim.h"

namespace keyturn {

namespace {

namespace hx = velmora::hex;

class HexKeyTurnBoard : public KeyTurnBoard {
public:
    explicit HexKeyTurnBoard(MosaroGameLayer_Hex* layer) : layer_(layer) {}

    vm::Node* layer() const override { return layer_; }
    bool playable() const override { return !layer_->bGameOver; }
    int trayCount() const override { return static_cast<int>(layer_->pendingNodes.size()); }
    vm::Vec2 slotPoint(int slot) const override { return pointeraim::slotPoint(*layer_, *piece(slot)); }
    vm::Vec2 fingerFor(int slot, int row, int col) const override {
        return pointeraim::fingerForCell(*layer_, *piece(slot), row, col);
    }
    vm::Vec2 putBackPoint() const override { return layer_->convertToWorldSpace(vm::Vec2(layer_->getContentSize().width / 2, layer_->dragFloorY - 10)); }
    bool keepsPiece(vm::Vec2 p) const override { return layer_->convertToNodeSpace(p).y >= layer_->dragFloorY; }
    bool isCell(int row, int col) const override { return hx::isHexCell(row, col); }
    void startCell(int& row, int& col) const override { row = col = hx::kGridSize / 2; }
    bool step(Step s, int& row, int& col) const override {
        // neighbours(): left, right, upper-left, upper-right, lower-left, lower-right.
        const auto n = hx::neighbours(row, col);
        const size_t pick = s == Step::Left      ? 0
                            : s == Step::Right   ? 1
                            : s == Step::Up      ? 2
                            : s == Step::UpRight ? 3
                            : s == Step::DownLeft ? 4
                                                  : 5;
        if (!isCell(n[pick].row, n[pick].col)) return false;
        row = n[pick].row;
        col = n[pick].col;
        return true;
    }
    void touchBegan(vm::Touch* t) override { layer_->onTouchBegan(t, nullptr); }
    void touchMoved(vm::Touch* t) override { layer_->onTouchMoved(t, nullptr); }
    void touchEnded(vm::Touch* t) override { layer_->onTouchEnded(t, nullptr); }
    bool lifted(int slot) const override {
        return slot >= 0 && slot < trayCount() && layer_->selectedNode == piece(slot);
    }
    bool holdsAny() const override { return layer_->selectedNode != nullptr; }
    bool settled(int slot) const override {
        return slot >= 0 && slot < trayCount() && piece(slot)->getNumberOfRunningActions() == 0;
    }
    vm::Touch* heldBy() const override { return layer_->activeTouch; }
    void pause() override { layer_->enterBtnRefresh(nullptr, vm::touchphase::kEnded); }
    std::optional<trayadvice::AdvisedDrop> advice() override { return trayadvice::adviceFor(*layer_); }
    trayadvice::Cells adviceCells(const trayadvice::AdvisedDrop& d) const override {
        return trayadvice::cellsOf(*layer_, d);
    }
    vm::Vec2 cellPoint(int row, int col) const override { return layer_->getPointByRowCol(row, col); }
    int score() const override { return layer_->score; }
    bool gameOver() const override { return layer_->bGameOver; }

private:
    MosaroPendingNode_Hex* piece(int slot) const { return layer_->pendingNodes[static_cast<size_t>(slot)]; }
    MosaroGameLayer_Hex* layer_;
};

}  // namespace

std::unique_ptr<KeyTurnBoard> boardOf(MosaroGameLayer_Hex* layer) { return std::make_unique<HexKeyTurnBoard>(layer); }

}  // namespace keyturn
