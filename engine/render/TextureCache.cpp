// TextureCache: see TextureCache.h.
#include "engine/render/TextureCache.h"

#include "engine/base/AssetReport.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"

namespace vm {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::find(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

// A name already held is returned without touching the file. Failures are reported but not stored,
// so the next call tries the file again.
Texture* TextureCache::addImage(const std::string& name) {
    if (Texture* t = find(name)) return t;
    auto bytes = FileUtils::instance().readBytes(name);
    if (!bytes) {
        AssetReport::instance().missing("image", name);
        return nullptr;
    }
    std::string error;
    auto img = decodeImage(bytes->data(), bytes->size(), error);
    if (!img) {
        AssetReport::instance().missing("image", name, "unreadable: " + error);
        return nullptr;
    }
    Texture* tex = Texture::createFromRGBA(name, img->width, img->height, std::move(img->rgba));
    if (!tex) return nullptr;
    // Has to come after creation, which clears this mark while storing the pixels.
    tex->setDecodedFromFile(true);
    // The cache's own reference, given back on removal or in the destructor.
    tex->retain();
    textures_[name] = tex;
    return tex;
}

void TextureCache::removeTextureForKey(const std::string& name) {
    auto it = textures_.find(name);
    if (it == textures_.end()) return;
    // Drops only the cache's reference: a texture retained elsewhere lives on, and adding the name
    // again decodes a separate one.
    it->second->release();
    textures_.erase(it);
}

void TextureCache::removeAll() {
    for (auto& [name, tex] : textures_) tex->release();
    textures_.clear();
}

TextureCache::~TextureCache() {
    // Process exit: the backend may already be gone, so detach releasers.
    for (auto& [name, tex] : textures_) {
        // Must precede release, which may run the texture's destructor, and that calls any
        // releaser still set.
        tex->releaser = nullptr;
        tex->release();
    }
}

}  // namespace vm
