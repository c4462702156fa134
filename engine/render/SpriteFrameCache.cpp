/*
 * Keeps sprite frames by name in one map and, in a second, the list file each came from, so that a
 * sheet can be unloaded by file. Loading parses the whole sheet before touching either map, so a
 * sheet that fails leaves the earlier frames as they were. Frames added singly have no source
 * entry and outlast removal by file.
 */
#include "engine/render/SpriteFrameCache.h"

#include "engine/base/AssetReport.h"
#include "engine/base/FileUtils.h"
#include "engine/render/SpriteSheet.h"

namespace vm {

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile) {
    auto text = FileUtils::instance().readText(plistFile);
    if (!text) {
        AssetReport::instance().missing("sprite sheet", plistFile);
        return false;
    }
    SpriteSheetResult parsed = parseSpriteSheet(*text, plistFile);
    if (!parsed.ok()) {
        AssetReport::instance().missing("sprite sheet", plistFile, parsed.error);
        return false;
    }
    // A sheet loaded again replaces its own frames (same names, same data);
    // a frame name shared with another sheet goes to the sheet loaded last.
    for (auto& [name, frame] : parsed.sheet->frames) addSpriteFrame(name, frame);
    // Must follow the loop above, because addSpriteFrame erases the source entry of the name it
    // stores.
    for (auto& [name, frame] : parsed.sheet->frames) frameSource_[name] = plistFile;
    return true;
}

void SpriteFrameCache::addSpriteFrame(const std::string& name, const SpriteFrame& frame) {
    frames_[name] = frame;
    frameSource_.erase(name);
}

// The pointer aims into the map: adding other names keeps it valid, removing its frame does not.
const SpriteFrame* SpriteFrameCache::getSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : &it->second;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistFile) {
    for (auto it = frameSource_.begin(); it != frameSource_.end();) {
        if (it->second == plistFile) {
            frames_.erase(it->first);
            it = frameSource_.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeAll() {
    frames_.clear();
    frameSource_.clear();
}

}  // namespace vm
