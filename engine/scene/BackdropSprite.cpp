#include "engine/scene/BackdropSprite.h"

#include <algorithm>

#include "engine/scene/Director.h"

namespace vm {

void BackdropSprite::coverBounds(const Rect& bounds) {
    const Size picture = getContentSize();
    if (picture.width <= 0 || picture.height <= 0) return;
    const Vec2 centre(bounds.midX(), bounds.midY());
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

}  // namespace vm
