// Texture: see Texture.h.
#include "engine/render/Texture.h"

#include <new>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace vm {

namespace {
// Keeps a picture's CPU pixels, size, map of opaque pixels and generation number in step. New
// pixels go through setPixels, which premultiplies them, maps their opacity and takes a fresh
// generation; render targets hold no pixels and get their opacity from rectangles. Changes to a
// live picture, and its death, are announced through TextureWatcher first, while the old state can
// still be read.
uint64_t gGenerations = 0;  // main thread only, like every texture change
}

// Scales the colour channels by alpha in place, adding 127 before the division so that the result
// rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100. Opaque pixels would come
// out unchanged, so they are skipped.
static void premultiply(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 255) continue;
        rgba[i] = uint8_t((rgba[i] * a + 127) / 255);
        rgba[i + 1] = uint8_t((rgba[i + 1] * a + 127) / 255);
        rgba[i + 2] = uint8_t((rgba[i + 2] * a + 127) / 255);
    }
}

Texture* Texture::createFromRGBA(const std::string& name, int w, int h, std::vector<uint8_t> rgba) {
    return makeObject<Texture>(name, w, h, std::move(rgba));
}

bool Texture::init(const std::string& name, int w, int h, std::vector<uint8_t> rgba) {
    if (w <= 0 || h <= 0 || rgba.size() != size_t(w) * size_t(h) * 4) return false;
    name_ = name;
    setPixels(w, h, std::move(rgba));
    return true;
}

void Texture::updatePixels(int w, int h, std::vector<uint8_t> rgba) {
    if (w <= 0 || h <= 0 || rgba.size() != size_t(w) * size_t(h) * 4) return;
    TextureWatcher::tellChanging(*this);
    setPixels(w, h, std::move(rgba));
}

void Texture::setPixels(int w, int h, std::vector<uint8_t> rgba) {
    premultiply(rgba);
    // Reads the pixels, so it has to come before they are moved into pixels_.
    opaque_.build(rgba, w, h);
    width_ = w;
    height_ = h;
    pixels_ = std::move(rgba);
    // Cleared for any new pixels, so a caller whose pixels do come from the file must set the flag
    // afterwards. Otherwise dropPixels could discard pixels that reloadPixels cannot restore.
    fromFile_ = false;
    generation_ = ++gGenerations;
}

Texture* Texture::createTarget(const std::string& name, int w, int h) {
    auto* t = new (std::nothrow) Texture();
    if (!t) return nullptr;
    if (!t->initTarget(name, w, h)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

bool Texture::initTarget(const std::string& name, int w, int h) {
    if (w <= 0 || h <= 0) return false;
    name_ = name;
    width_ = w;
    height_ = h;
    target_ = true;
    opaque_.buildFromRects(w, h, {});
    generation_ = ++gGenerations;
    return true;
}

void Texture::targetDrawn(int w, int h, const std::vector<std::array<int, 4>>& opaqueRects) {
    if (!target_ || w <= 0 || h <= 0) return;
    TextureWatcher::tellChanging(*this);
    width_ = w;
    height_ = h;
    opaque_.buildFromRects(w, h, opaqueRects);
    generation_ = ++gGenerations;
}

void Texture::dropPixels() {
    if (!fromFile_) return;
    // Swapping with an empty vector gives the memory back, which clear() need not do; the size and
    // opacity map stay as they were.
    std::vector<uint8_t>().swap(pixels_);
}

bool Texture::reloadPixels() {
    if (!pixels_.empty()) return true;
    if (!fromFile_) return false;
    auto bytes = FileUtils::instance().readBytes(name_);
    std::string error = "the file is gone";
    std::optional<DecodedImage> img;
    if (bytes) img = decodeImage(bytes->data(), bytes->size(), error);
    if (img && (img->width != width_ || img->height != height_)) error = "its size changed";
    if (!img || img->width != width_ || img->height != height_) {
        logWarning("picture " + name_ + " could not be decoded again: " + error);
        // It shows transparent from now on; nothing may count on it hiding.
        TextureWatcher::tellChanging(*this);
        opaque_ = OpaqueMap{};
        // Further calls now fail at once instead of reading and decoding the file each time.
        fromFile_ = false;
        return false;
    }
    premultiply(img->rgba);
    pixels_ = std::move(img->rgba);
    return true;
}

Texture::~Texture() {
    TextureWatcher::tellChanging(*this);
    if (releaser) releaser->releaseTexture(*this);
}

namespace {
// Never freed: textures may die during exit, after statics are gone.
std::vector<TextureWatcher*>& watchers() {
    static auto* all = new std::vector<TextureWatcher*>;
    return *all;
}
}  // namespace

void TextureWatcher::add(TextureWatcher* watcher) { watchers().push_back(watcher); }

void TextureWatcher::remove(TextureWatcher* watcher) { std::erase(watchers(), watcher); }

// A watcher must not add or remove watchers from inside textureChanging, because the list is being
// iterated.
void TextureWatcher::tellChanging(const Texture& texture) {
    for (TextureWatcher* w : watchers()) w->textureChanging(texture);
}

}  // namespace vm
