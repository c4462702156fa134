// SdlWindow: see SdlWindow.h.
#include "engine/backend/sdl/SdlWindow.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace vm::desktop {

namespace {
constexpr int kDefaultWidth = 720;
constexpr int kDefaultHeight = 1280;
// Room left for window decorations and panels.
constexpr float kScreenShare = 0.92f;
}  // namespace

// One scale serves both sides, so the shape is kept, and it is capped at 1 so the window is never
// enlarged. For a usable area of 1920 x 1080 the height decides: 0.92 * 1080 / 1280 is about
// 0.776, which gives 559 x 994. An unknown area keeps the full default size.
void SdlWindow::fitDefaultSize(int usableWidth, int usableHeight, int& width, int& height) {
    width = kDefaultWidth;
    height = kDefaultHeight;
    if (usableWidth <= 0 || usableHeight <= 0) return;
    float scale = std::min({1.0f, kScreenShare * float(usableWidth) / float(kDefaultWidth),
                            kScreenShare * float(usableHeight) / float(kDefaultHeight)});
    width = std::max(1, int(float(kDefaultWidth) * scale + 0.5f));
    height = std::max(1, int(float(kDefaultHeight) * scale + 0.5f));
}

std::unique_ptr<SdlWindow> SdlWindow::open(int width, int height, const std::string& title, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no video: ") + SDL_GetError();
        return nullptr;
    }
    // From here on the object owns the video subsystem, so each early return below cleans up
    // through the destructor.
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    // These attributes must be set before the window is made, because SDL uses them when it
    // creates the window and the context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    // If either side is missing, both are replaced, so a single given side is not kept.
    if (width <= 0 || height <= 0) {
        SDL_Rect usable{0, 0, 0, 0};
        // Only the first display is asked. On failure the area is zero, which fitDefaultSize()
        // takes as unknown.
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
        fitDefaultSize(usable.w, usable.h, width, height);
    }
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        error = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("no OpenGL ES 2 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // Frames are paced by the loop; a failing or non-blocking swap interval
    // is common (software renderers) and harmless.
    SDL_GL_SetSwapInterval(1);
    return w;
}

// Also runs for a half-opened window, hence the null tests. The context goes before the window it
// was made for.
SdlWindow::~SdlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void SdlWindow::swap() { SDL_GL_SwapWindow(window_); }

bool SdlWindow::setIcon(int width, int height, const std::vector<uint8_t>& rgba) {
    // The buffer must hold exactly 4 bytes a pixel: a 64 x 64 icon needs 16384 bytes.
    if (!window_ || width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return false;
    // The surface borrows the caller's pixels without copying them, with rows of width * 4 bytes.
    // They are only read, which is why the const can be cast away, and freeing the surface leaves
    // them alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    SDL_SetWindowIcon(window_, surface);  // SDL keeps its own copy
    SDL_FreeSurface(surface);
    hasIcon_ = true;
    return true;
}

}  // namespace vm::desktop
