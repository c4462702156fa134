// SdlSpriteScene: see SdlSpriteScene.h.
#include "bench/render/SdlSpriteScene.h"

#include <SDL.h>

#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"

namespace bench {

// Opens a window with an SDL_Renderer of its own, uploads the scene's pictures as textures and
// draws the sprites frame by frame. open() builds everything into Impl, whose destructor also
// unwinds a half-built scene; drawFrame() then reads the placements and advances one turn shared
// by the sprites. SDL's drawing changes the current GL context, so a caller with its own context
// takes a GlContextBookmark before open() and restores it before drawing again.
struct SdlSpriteScene::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // Runs parallel to widths and heights: entry i of the three belongs to pictureFiles[i], and
    // SpritePlacement::picture is that index.
    std::vector<SDL_Texture*> textures;
    std::vector<int> widths, heights;
    std::vector<SpritePlacement> sprites;
    float turned = 0;

    ~Impl() {
        // Textures go first, because destroying the renderer frees those it still holds and would
        // leave these pointers dangling.
        for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

std::unique_ptr<SdlSpriteScene> SdlSpriteScene::open(const std::vector<SpritePlacement>& sprites,
                                                     const std::vector<std::string>& pictureFiles,
                                                     bool batching, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlSpriteScene> scene(new SdlSpriteScene());
    // From here on, an early return destroys Impl, which balances the SDL_InitSubSystem above.
    scene->impl_ = std::make_unique<Impl>();
    Impl& s = *scene->impl_;
    s.sprites = sprites;
    // Its GL ES 2 driver, as ours; naming a driver turns SDL's batching off
    // unless it is asked for.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    // SDL reads these hints while creating the renderer, so they must be set before
    // SDL_CreateRenderer.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, batching ? "1" : "0");
    s.window = SDL_CreateWindow("velmora bench: SDL_Renderer", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 720,
                                1280, SDL_WINDOW_SHOWN);
    if (!s.window) {
        error = SDL_GetError();
        return nullptr;
    }
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED);
    if (!s.renderer) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_RenderSetLogicalSize(s.renderer, 720, 1280);
    for (const std::string& name : pictureFiles) {
        const std::string path = vm::FileUtils::instance().fullPathForFilename(name);
        auto bytes = path.empty() ? std::nullopt : vm::FileUtils::readFileAtPath(path);
        if (!bytes) {
            error = "missing picture " + name;
            return nullptr;
        }
        auto image = vm::decodeImage(bytes->data(), bytes->size(), error);
        if (!image) return nullptr;
        SDL_Texture* t = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                           image->width, image->height);
        if (!t) {
            error = SDL_GetError();
            return nullptr;
        }
        // The pitch is in bytes: four per pixel, rows packed without padding.
        SDL_UpdateTexture(t, nullptr, image->rgba.data(), image->width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        // Ours filters linearly; so must the yardstick.
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        s.textures.push_back(t);
        s.widths.push_back(image->width);
        s.heights.push_back(image->height);
    }
    return scene;
}

SdlSpriteScene::~SdlSpriteScene() = default;

void SdlSpriteScene::drawFrame(float turn) {
    Impl& s = *impl_;
    // The placements stay unchanged and the turn adds up here: ten calls with 1.5 draw a sprite
    // placed at 350 at 365 degrees, the same as 5.
    s.turned += turn;
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    for (const SpritePlacement& p : s.sprites) {
        const size_t i = static_cast<size_t>(p.picture);
        // SDL wants the top left corner, not the centre: a picture 70 high at y 1245 gets top 1280
        // - 1245 - 35 = 0.
        const float w = static_cast<float>(s.widths[i]), h = static_cast<float>(s.heights[i]);
        // Canvas y runs up, SDL's down.
        const SDL_FRect to{p.x - w / 2, 1280.0f - p.y - h / 2, w, h};
        SDL_RenderCopyExF(s.renderer, s.textures[i], nullptr, &to, p.rotation + s.turned, nullptr, SDL_FLIP_NONE);
    }
    SDL_RenderPresent(s.renderer);
}

GlContextBookmark::GlContextBookmark()
    : window_(SDL_GL_GetCurrentWindow()), context_(SDL_GL_GetCurrentContext()) {}

void GlContextBookmark::restore() const {
    // With no context current at construction there is nothing to go back to, and the call does
    // nothing.
    if (window_ && context_) SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), context_);
}

std::string SdlSpriteScene::driverName() const {
    SDL_RendererInfo info{};
    // Asks the renderer itself, since the driver hint is only a preference.
    if (SDL_GetRendererInfo(impl_->renderer, &info) != 0) return "unknown";
    return info.name;
}

}  // namespace bench
