// BlockSprite: the picture fallback and the drop shadow.
#include "square/BlockSprite.h"

bool BlockSprite::initPicture(const std::string& file, const vm::Size& size) {
    if (initWithPicture(file)) return true;
    if (!vm::Sprite::init()) return false;
    // Without a picture to take a size from, the sprite gets the caller's.
    setContentSize(size);
    return true;
}

vm::Sprite* BlockSprite::addShadow(vm::Node* parent, const std::string& file, const vm::Vec2& at) {
    vm::Sprite* shadow = vm::Sprite::createWithPicture(file);
    if (!shadow) return nullptr;
    shadow->setAnchorPoint(vm::Vec2(0, 0));
    shadow->setPosition(at);
    // The negative z-order draws the shadow behind the parent's own picture; the returned pointer
    // is good only while the shadow lives.
    parent->addChild(shadow, -1);
    return shadow;
}
