// MosaroPendingElement: a piece's block picture and its drop shadow.
#include "square/MosaroPendingElement.h"

#include "square/MosaroGameElement.h"

bool MosaroPendingElement::init(int r, int c) {
    // Without its picture the block keeps the board pitch as its size, so the
    // piece's layout and matching do not change.
    if (!initPicture("block_1.png", vm::Size(MosaroGameElement::kCellSize, MosaroGameElement::kCellSize)))
        return false;
    row = r;
    col = c;
    shadowSprite = addShadow(this, "ICON_yz.png", vm::Vec2(-10.0f, -15.0f));
    return true;
}

void MosaroPendingElement::setMyColor(int color) {
    // A missing colour picture keeps the current one.
    initWithPicture(MosaroGameElement::blockPicture(color));
}
