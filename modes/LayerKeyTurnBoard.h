// LayerKeyTurnBoard: the part of a KeyTurnBoard that the square and the hex
// screens answer alike. Both keep a tray of pending pieces above a drag
// floor, take touches through the same handlers and have the same pause
// button; each board adds its own cells, steps and rules for a turn.
#pragma once
#include <cstddef>
#include <optional>

#include "engine/ui/Button.h"
#include "modes/KeyTurnBoard.h"
#include "modes/PointerAim.h"
#include "modes/TrayAdvice.h"

namespace keyturn {

template <typename Layer, typename Piece>
class LayerKeyTurnBoard : public KeyTurnBoard {
public:
    explicit LayerKeyTurnBoard(Layer* layer) : layer_(layer) {}

    vm::Node* layer() const override { return layer_; }
    int trayCount() const override { return static_cast<int>(layer_->pendingNodes.size()); }
    vm::Vec2 slotPoint(int slot) const override { return pointeraim::slotPoint(*layer_, *piece(slot)); }
    vm::Vec2 fingerFor(int slot, int row, int col) const override {
        return pointeraim::fingerForCell(*layer_, *piece(slot), row, col);
    }
    vm::Vec2 putBackPoint() const override {
        return layer_->convertToWorldSpace(vm::Vec2(layer_->getContentSize().width / 2, layer_->dragFloorY - 10));
    }
    bool keepsPiece(vm::Vec2 p) const override { return layer_->convertToNodeSpace(p).y >= layer_->dragFloorY; }

    void touchBegan(vm::Touch* t) override { layer_->onTouchBegan(t, nullptr); }
    void touchMoved(vm::Touch* t) override { layer_->onTouchMoved(t, nullptr); }
    void touchEnded(vm::Touch* t) override { layer_->onTouchEnded(t, nullptr); }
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
    unsigned game() const override { return layer_->turns().game(); }

protected:
    Piece* piece(int slot) const { return layer_->pendingNodes[static_cast<size_t>(slot)]; }
    Layer* layer_;
};

}  // namespace keyturn
