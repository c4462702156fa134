// SdlSpriteScene: the sprite scene of the renderer comparison drawn by SDL's
// own SDL_Renderer (its OpenGL ES 2 driver, no vsync) in a window of its
// own, filtering linearly as ours does, with SDL's batching on (SDL at its best) or off (one draw call per
// sprite, SDL's default once a driver is named). It is the yardstick our renderer is measured against,
// so it is kept apart from the game and draws exactly what the scene of
// SpriteLayout holds.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "bench/render/SpriteLayout.h"

namespace bench {

class SdlSpriteScene {
public:
    // Null with a reason when no window, renderer or picture could be made.
    static std::unique_ptr<SdlSpriteScene> open(const std::vector<SpritePlacement>& sprites,
                                                const std::vector<std::string>& pictureFiles, bool batching,
                                                std::string& error);
    ~SdlSpriteScene();
    SdlSpriteScene(const SdlSpriteScene&) = delete;
    SdlSpriteScene& operator=(const SdlSpriteScene&) = delete;

    // Clears, draws every sprite turned by `turn` degrees more, presents.
    void drawFrame(float turn);
    std::string driverName() const;

private:
    SdlSpriteScene() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Remembers the GL context current when made and makes it current again
// (our renderer's, after SDL_Renderer has drawn with its own).
class GlContextBookmark {
public:
    GlContextBookmark();
    void restore() const;

private:
    void* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace bench
