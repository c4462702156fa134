// SpriteFrameCache: named frames of the sprite sheets loaded so far.
// Loading a frame list ("elements.plist") registers every frame under its
// name; sprites are then made with Sprite::createWithSpriteFrameName.
#pragma once
#include <string>
#include <unordered_map>

#include "engine/render/SpriteFrame.h"

namespace vm {

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();
    // Reads a frame list found through FileUtils; false (one warning) when
    // missing or malformed.
    bool addSpriteFramesWithFile(const std::string& plistFile);
    void addSpriteFrame(const std::string& name, const SpriteFrame& frame);
    const SpriteFrame* getSpriteFrame(const std::string& name) const;  // null when unknown
    void removeSpriteFramesFromFile(const std::string& plistFile);
    void removeAll();
    size_t count() const { return frames_.size(); }

private:
    std::unordered_map<std::string, SpriteFrame> frames_;
    std::unordered_map<std::string, std::string> frameSource_;  // frame name -> frame list file
};

}  // namespace vm
