// TextureCache: textures by bare file name, decoded once and shared.
// A missing or undecodable file yields null and one warning (AssetReport).
#pragma once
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
    ~TextureCache();

private:
    std::unordered_map<std::string, Texture*> textures_;  // retained
};

}  // namespace vm
