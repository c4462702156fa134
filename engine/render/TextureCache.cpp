// TextureCache: see TextureCache.h.
#include "engine/render/TextureCache.h"

#include "engine/base/AssetReport.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"

namespace vm {

// Holds one reference to each decoded texture under its name and hands out plain pointers, so a
// caller that keeps one past its removal from the cache needs its own retain. addImage looks first
// among the held textures, then among the remembered failures, and only then reads and decodes the
// file.
TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::find(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

bool TextureCache::isKnownFailed(const std::string& name) const {
    auto it = failed_.find(name);
    // A failure counts only while the search generation is unchanged: one recorded under 4 is
    // ignored once the generation is 5, and addImage tries the file again.
    return it != failed_.end() && it->second == FileUtils::instance().searchGeneration();
}

Texture* TextureCache::addImage(const std::string& name) {
    if (Texture* t = find(name)) return t;
    // Asked for again by every sprite that shows it, perhaps every frame:
    // a failure is paid for once.
    if (isKnownFailed(name)) return nullptr;
    const uint64_t generation = FileUtils::instance().searchGeneration();
    auto bytes = FileUtils::instance().readBytes(name);
    if (!bytes) {
        AssetReport::instance().missing("image", name);
        failed_[name] = generation;
        return nullptr;
    }
    std::string error;
    auto img = decodeImage(bytes->data(), bytes->size(), error);
    // Frees the encoded file before the texture is built, which keeps peak memory down.
    bytes.reset();
    Texture* tex = img ? Texture::createFromRGBA(name, img->width, img->height, std::move(img->rgba)) : nullptr;
    if (!tex) {
        AssetReport::instance().missing("image", name, "unreadable: " + (img ? "no pixels" : error));
        failed_[name] = generation;
        return nullptr;
    }
    failed_.erase(name);
    // Has to follow creation, because setPixels clears the flag.
    tex->setDecodedFromFile(true);
    tex->retain();
    textures_[name] = tex;
    return tex;
}

void TextureCache::removeTextureForKey(const std::string& name) {
    failed_.erase(name);  // the caller knows the file changed
    auto it = textures_.find(name);
    if (it == textures_.end()) return;
    it->second->release();
    // Erasing by iterator avoids reading the name again, which may have belonged to the texture
    // just released.
    textures_.erase(it);
}

void TextureCache::removeAll() {
    failed_.clear();
    for (auto& [name, tex] : textures_) tex->release();
    textures_.clear();
}

TextureCache::~TextureCache() {
    // Process exit: the backend may already be gone, so detach releasers.
    for (auto& [name, tex] : textures_) {
        tex->releaser = nullptr;
        tex->release();
    }
}

}  // namespace vm
