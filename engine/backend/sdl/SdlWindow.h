// SdlWindow: the resizable desktop window with its OpenGL ES 2 context
// (8 stencil bits for clipping). Opening it initialises SDL's video; closing
// it shuts SDL down again.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vm::desktop {

class SdlWindow {
public:
    // width/height 0: 720 x 1280 scaled down (keeping its shape) to fit the
    // screen's usable area. Null with a reason when no window or context.
    static std::unique_ptr<SdlWindow> open(int width, int height, const std::string& title, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* handle() const { return window_; }
    // Sets the window's icon from an RGBA8 picture (straight alpha, row 0
    // at the top); false when SDL refuses it.
    bool setIcon(int width, int height, const std::vector<uint8_t>& rgba);
    // Whether an icon has been set on this window.
    bool hasIcon() const { return hasIcon_; }
    void drawableSize(int& width, int& height) const;
    void swap();

    // The default size fitted into a usable area of the screen.
    static void fitDefaultSize(int usableWidth, int usableHeight, int& width, int& height);

private:
    SdlWindow() = default;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool hasIcon_ = false;
};

}  // namespace vm::desktop
