// TextureCache: textures by bare file name, decoded once and shared.
// A missing or undecodable file yields null (the caller draws nothing there)
// and one warning (AssetReport); the failure is remembered, so the file is
// neither searched for nor decoded again until the search folders or roots
// change (or the name is removed from the cache).
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/render/Texture.h"

namespace vm {

class TextureCache {
public:
    static TextureCache& instance();
    Texture* addImage(const std::string& name);  // null when missing/damaged
    Texture* find(const std::string& name) const;
    void removeTextureForKey(const std::string& name);
    void removeAll();
    size_t count() const { return textures_.size(); }
    // Names whose last attempt failed and is still remembered.
    bool isKnownFailed(const std::string& name) const;
    ~TextureCache();

private:
    std::unordered_map<std::string, Texture*> textures_;  // retained
    // Name -> the search generation (FileUtils) under which it failed.
    std::unordered_map<std::string, uint64_t> failed_;
};

}  // namespace vm
