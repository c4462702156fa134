// SquareGameLayer: laid out again when the window changes shape while the
// screen is up (portrait column or landscape pair), the game going on.
#include "modes/BoardScreenRefit.h"
#include "engine/ui/TextAtlas.h"
#include "modes/SquareGameLayer.h"
#include "square/MosaroPendingNode.h"

void SquareGameLayer::visit(vm::DrawContext& ctx) {
    // Checked where the screen is drawn: that happens also while its game
    // is held under a dialog.
    if (screenparts::needsRefit(this)) refitToWindow();
    screenparts::centreBestPair(bestIcon, bestLabel);
    vm::ColorLayer::visit(ctx);
}

void SquareGameLayer::refitToWindow() {
    const vm::Vec2 oldBottle(bottleX, trayY), oldTray(trayX, trayY);
    screenparts::refitBoardScreen(*this, guideNode,
                                  [this](const screenparts::BoardScreenShape& shape) { placeBoardAndTray(shape); });
    shiftExtras(vm::Vec2(bottleX, trayY) - oldBottle, vm::Vec2(trayX, trayY) - oldTray);
    if (guideLayer) guideLayer->refit();
}

vm::Node* SquareGameLayer::boardFrameNode() const { return boardFrame; }
