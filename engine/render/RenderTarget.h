// RenderTarget: an off-screen picture (on the GPU a framebuffer object and
// its texture) that a part of the scene is drawn into, to be drawn later as
// one quad. It is placed on whole window pixels of the frame it belongs to,
// so its texels fall on the window's pixels one for one and the quad shows
// exactly what drawing the part directly would have. Its texture counts as
// opaque where everything drawn into it was (Texture::opaqueMap), so what
// lies under an opaque target is left out like under any opaque picture.
//
// A renderer draws into it between beginTarget and endTarget; the renderer
// keeps the pixels (holdsTarget) until the context is lost or the size
// changes, and a new renderer holds nothing until it is drawn again.
#pragma once
#include <array>
#include <string>

#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"

namespace vm {

class Texture;

class RenderTarget : public Ref {
public:
    static RenderTarget* create(const std::string& name);
    bool init(const std::string& name);
    ~RenderTarget() override;

    // The window pixels ({x0, y0, x1, y1}, from the bottom left, ends
    // exclusive) that `bounds` (canvas units) touches in `frame`, clipped to
    // the frame; false when it touches none.
    static bool pixelBox(const FrameInfo& frame, const Rect& bounds, std::array<int, 4>& pixels);
    // Puts the target over those pixels of `frame`.
    void place(const FrameInfo& frame, const std::array<int, 4>& pixels);
    // What a drawing list for the target starts from: the canvas rectangle
    // it shows, its size in pixels, a transparent clear.
    const FrameInfo& frameInfo() const { return info_; }
    int pixelWidth() const { return info_.windowWidth; }
    int pixelHeight() const { return info_.windowHeight; }
    Texture* texture() const { return texture_; }
    // The quad that shows the target where it was placed, its colour
    // premultiplied `alpha` (255: as drawn).
    QuadCommand quad(uint8_t alpha, const void* source) const;

private:
    std::string name_;
    Texture* texture_ = nullptr;  // retained
    FrameInfo info_;
};

}  // namespace vm
