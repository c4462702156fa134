#include "engine/scene/BackdropSprite.h"

#include <algorithm>

#include "engine/scene/Director.h"

namespace vm {

void BackdropSprite::coverBounds(const Rect& bounds) {
    const Size picture = getContentSize();
    if (picture.width <= 0 || picture.height <= 0) return;
    Vec2 centre(bounds.midX(), bounds.midY());
    // A parent moved off the canvas origin (a dialog carried along when its
    // screen is laid out again) still gets the window covered.
    if (const Node* parent = getParent()) centre = centre - parent->convertToWorldSpace(Vec2());
    // Never smaller than the picture as drawn for the design size: a
    // backdrop only grows.
    const float scale = std::max({1.0f, bounds.size.width / picture.width, bounds.size.height / picture.height});
    if (getPosition() != centre) setPosition(centre);  // unchanged: the cached transform stays
    if (getScaleX() != scale || getScaleY() != scale) setScale(scale);
}

void BackdropSprite::visit(DrawContext& ctx) {
    coverBounds(Director::getInstance()->getCanvasBounds());
    Sprite::visit(ctx);
}

void BackdropLayer::visit(DrawContext& ctx) {
    const Rect bounds = Director::getInstance()->getCanvasBounds();
    Vec2 corner = bounds.origin;
    if (const Node* parent = getParent()) corner = corner - parent->convertToWorldSpace(Vec2());
    if (getPosition() != corner) setPosition(corner);
    if (getContentSize().width != bounds.size.width || getContentSize().height != bounds.size.height)
        setContentSize(bounds.size);
    ColorLayer::visit(ctx);
}

}  // namespace vm
