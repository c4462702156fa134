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

}  // namespace vm
