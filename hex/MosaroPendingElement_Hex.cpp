// MosaroPendingElement_Hex: the block picture and its shadow.
#include "hex/MosaroPendingElement_Hex.h"

#include "hex/MosaroGameElement_Hex.h"

bool MosaroPendingElement_Hex::init(int r, int c, int color) {
    if (!initWithFile(MosaroGameElement_Hex::blockPicture(color))) {
        if (!vm::Sprite::init()) return false;
        setContentSize(vm::Size(MosaroGameElement_Hex::kSlotWidth, MosaroGameElement_Hex::kSlotHeight));
    }
    row = r;
    col = c;
    shadowSprite = vm::Sprite::create("hex_shadow.png");
    if (shadowSprite) {
        shadowSprite->setAnchorPoint(vm::Vec2(0, 0));
        shadowSprite->setPosition(vm::Vec2(-10.0f, -10.0f));
        addChild(shadowSprite, -1);
    }
    return true;
}
