// MosaroPendingElement_Hex: the block picture and its shadow.
#include "hex/MosaroPendingElement_Hex.h"

#include "hex/MosaroGameElement_Hex.h"

// Gives the block the size of a board cell and sets its shadow 10 units left and down; if
// initPicture fails, row, col and shadow stay unset.
bool MosaroPendingElement_Hex::init(int r, int c, int color) {
    const vm::Size blockSize(MosaroGameElement_Hex::kSlotWidth, MosaroGameElement_Hex::kSlotHeight);
    if (!initPicture(MosaroGameElement_Hex::blockPicture(color), blockSize)) return false;
    row = r;
    col = c;
    shadowSprite = addShadow(this, "hex_shadow.png", vm::Vec2(-10.0f, -10.0f));
    return true;
}
