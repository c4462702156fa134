// Sprites made from named sprite-sheet frames (kept apart so programs that
// never use sheets do not pull in the frame cache).
#include "engine/base/AssetReport.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"

namespace vm {

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    const SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrame(frameName);
    if (!f) {
        AssetReport::instance().missing("sprite frame", frameName);
        return nullptr;
    }
    return createWithSpriteFrame(*f);
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    const SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrame(frameName);
    if (!f) {
        AssetReport::instance().missing("sprite frame", frameName);
        return false;
    }
    return setSpriteFrame(*f);
}

Sprite* Sprite::createWithPicture(const std::string& name) {
    if (const SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrame(name))
        if (Sprite* s = createWithSpriteFrame(*f)) return s;
    return create(name);
}

bool Sprite::initWithPicture(const std::string& name) {
    if (const SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrame(name)) {
        // A frame whose sheet texture is missing falls back to the file too.
        const SpriteFrame frame = *f;
        if (initWithSpriteFrame(frame)) return true;
    }
    return initWithFile(name);
}

bool Sprite::setPicture(const std::string& name) {
    if (const SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrame(name)) {
        const SpriteFrame frame = *f;
        if (setSpriteFrame(frame)) {
            // Like setTexture(file): the picture's own size and the centre anchor.
            setAnchorPoint(Vec2(0.5f, 0.5f));
            return true;
        }
    }
    return setTexture(name);
}

}  // namespace vm
