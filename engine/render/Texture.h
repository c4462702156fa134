// Texture: an RGBA8 picture (premultiplied alpha) that sprites draw from.
// Decoded on the CPU so sizes are known headless; a rendering backend uploads
// it on first use and keeps its own handle in `backendHandle`. A texture
// decoded from a file may let the backend drop its pixels once the GPU holds
// them; they are decoded from the file again when needed (a lost context).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/OpaqueMap.h"

namespace vm {

class Texture : public Ref {
public:
    // Takes straight-alpha RGBA8 pixels and premultiplies them.
    static Texture* createFromRGBA(const std::string& name, int width, int height,
                                   std::vector<uint8_t> straightRGBA);
    bool init(const std::string& name, int width, int height, std::vector<uint8_t> straightRGBA);
    // The picture of an off-screen render target: no pixels on the CPU (the
    // GPU backend draws into it), transparent until drawn.
    static Texture* createTarget(const std::string& name, int width, int height);
    bool initTarget(const std::string& name, int width, int height);
    bool isTarget() const { return target_; }
    // A target drawn again, at this size, opaque where `opaqueRects` say
    // ({x0, y0, x1, y1} in pixels, rows counted as texture rows).
    void targetDrawn(int width, int height, const std::vector<std::array<int, 4>>& opaqueRects);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return Size(float(width_), float(height_)); }
    const std::vector<uint8_t>& pixels() const { return pixels_; }  // premultiplied RGBA8
    // Replaces the pixels (same size or new size); the backend re-uploads.
    // The texture no longer stands for its file.
    void updatePixels(int width, int height, std::vector<uint8_t> straightRGBA);

    // The pixels are those of the image file `name` (set by the texture cache).
    void setDecodedFromFile(bool fromFile) { fromFile_ = fromFile; }
    bool isDecodedFromFile() const { return fromFile_; }
    // Frees the pixels of a texture decoded from a file (no-op otherwise).
    void dropPixels();
    bool hasPixels() const { return !pixels_.empty(); }
    // Decodes the file again after dropPixels; false (pixels stay empty,
    // and the texture no longer counts as opaque anywhere) when it is gone,
    // unreadable or no longer of the same size.
    bool reloadPixels();
    // Changes whenever the pixels do; never the same for two textures.
    uint64_t generation() const { return generation_; }
    // Every pixel has full alpha: drawn over anything, it hides it.
    bool isOpaque() const { return opaque_.allOpaque(); }
    // Which pixels are fully opaque (kept when the pixels are dropped).
    const OpaqueMap& opaqueMap() const { return opaque_; }

    // Backend bookkeeping (only backends touch these).
    uint32_t backendHandle = 0;
    uint64_t uploadedGeneration = 0;
    class TextureReleaser* releaser = nullptr;  // told when the texture dies

    ~Texture() override;

private:
    void setPixels(int width, int height, std::vector<uint8_t> straightRGBA);

    std::string name_;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    uint64_t generation_ = 0;
    OpaqueMap opaque_;
    bool fromFile_ = false;
    bool target_ = false;
};

// Implemented by a renderer that reads what recorded pictures hide only
// after the frame has ended: it is told, on the main thread, just before any
// picture's pixels change or it dies, while it still reads as it did.
class TextureWatcher {
public:
    virtual ~TextureWatcher() = default;
    virtual void textureChanging(const Texture& texture) = 0;
    static void add(TextureWatcher* watcher);
    static void remove(TextureWatcher* watcher);
    static void tellChanging(const Texture& texture);
};

// Implemented by a backend that holds GPU resources for textures.
class TextureReleaser {
public:
    virtual ~TextureReleaser() = default;
    virtual void releaseTexture(Texture& texture) = 0;
    // Another backend took the texture over: forget it without touching
    // the handle (it may belong to a context that is not current).
    virtual void disownTexture(Texture&) {}
};

}  // namespace vm
