// Texture: see Texture.h.
#include "engine/render/Texture.h"

namespace vm {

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
    updatePixels(w, h, std::move(rgba));
    return true;
}

void Texture::updatePixels(int w, int h, std::vector<uint8_t> rgba) {
    if (w <= 0 || h <= 0 || rgba.size() != size_t(w) * size_t(h) * 4) return;
    premultiply(rgba);
    width_ = w;
    height_ = h;
    pixels_ = std::move(rgba);
    ++generation_;
}

Texture::~Texture() {
    if (releaser) releaser->releaseTexture(*this);
}

}  // namespace vm
