// MosaroGameLayer_Hex: laid out again when the window changes shape while
// the screen is up (portrait column or landscape pair), the game going on.
#include "hex/MosaroGameLayer_Hex.h"
#include "engine/ui/TextAtlas.h"
#include "hex/MosaroPendingNode_Hex.h"
#include "modes/BoardScreenRefit.h"

void MosaroGameLayer_Hex::visit(vm::DrawContext& ctx) {
    // Checked where the screen is drawn: that happens also while its game
    // is held under a dialog.
    if (screenparts::needsRefit(this)) refitToWindow();
    screenparts::centreBestPair(bestIcon, bestLabel);
    vm::ColorLayer::visit(ctx);
}

void MosaroGameLayer_Hex::refitToWindow() {
    screenparts::refitBoardScreen(*this, nullptr,
                                  [this](const screenparts::BoardScreenShape& shape) { placeBoardAndTray(shape); });
}
