// MosaroPendingElement: a piece's block picture and its drop shadow.
#include "square/MosaroPendingElement.h"

#include "square/MosaroGameElement.h"

bool MosaroPendingElement::init(int r, int c) {
    // Without its picture the block keeps the board pitch as its size, so the
    // piece's layout and matching do not change.
    if (!initWithFile("block_1.png")) {
        if (!vm::Sprite::init()) return false;
        setContentSize(vm::Size(MosaroGameElement::kCellSize, MosaroGameElement::kCellSize));
    }
    row = r;
    col = c;
    shadowSprite = vm::Sprite::create("ICON_yz.png");
    if (shadowSprite) {
        shadowSprite->setAnchorPoint(vm::Vec2(0, 0));
        shadowSprite->setPosition(vm::Vec2(-10.0f, -15.0f));
        addChild(shadowSprite, -1);
    }
    return true;
}

void MosaroPendingElement::setMyColor(int color) {
    // A missing colour picture keeps the current one.
    initWithFile(MosaroGameElement::blockPicture(color));
}
