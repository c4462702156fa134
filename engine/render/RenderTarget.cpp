// RenderTarget: see RenderTarget.h.
#include "engine/render/RenderTarget.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"

namespace vm {

// Works out where an off-screen picture sits on the window's pixel grid and builds the quad that
// shows it there. pixelBox turns canvas bounds into a box of whole pixels, place turns that box
// back into a canvas rectangle in info_ and creates the texture, and quad reads both. So place has
// to come before quad; until then texture_ is null, which a QuadCommand takes as a solid colour.
RenderTarget* RenderTarget::create(const std::string& name) { return makeObject<RenderTarget>(name); }

bool RenderTarget::init(const std::string& name) {
    name_ = name;
    return true;
}

RenderTarget::~RenderTarget() {
    if (texture_) texture_->release();
}

bool RenderTarget::pixelBox(const FrameInfo& frame, const Rect& bounds, std::array<int, 4>& px) {
    const int w = std::max(1, frame.windowWidth), h = std::max(1, frame.windowHeight);
    // A canvas size of zero or less falls back to one unit per pixel, which also avoids dividing
    // by zero.
    const float cw = frame.canvasSize.width > 0 ? frame.canvasSize.width : float(w);
    const float ch = frame.canvasSize.height > 0 ? frame.canvasSize.height : float(h);
    const double sx = double(w) / cw, sy = double(h) / ch;
    // A whisker in from each side, so float noise on an edge that lies on a
    // pixel boundary does not add a row of transparent pixels.
    constexpr double kSlack = 1e-3;
    // Rounds outwards to whole pixels. At 2 pixels per unit, x from 10 to 20.25 gives pixels 20 to
    // 41, while an edge landing at 40.0001 still ends at 40.
    px[0] = std::max(0, int(std::floor((bounds.minX() - frame.canvasOrigin.x) * sx + kSlack)));
    px[1] = std::max(0, int(std::floor((bounds.minY() - frame.canvasOrigin.y) * sy + kSlack)));
    px[2] = std::min(w, int(std::ceil((bounds.maxX() - frame.canvasOrigin.x) * sx - kSlack)));
    px[3] = std::min(h, int(std::ceil((bounds.maxY() - frame.canvasOrigin.y) * sy - kSlack)));
    return px[2] > px[0] && px[3] > px[1];
}

void RenderTarget::place(const FrameInfo& frame, const std::array<int, 4>& px) {
    const int w = std::max(1, frame.windowWidth), h = std::max(1, frame.windowHeight);
    const float cw = frame.canvasSize.width > 0 ? frame.canvasSize.width : float(w);
    const float ch = frame.canvasSize.height > 0 ? frame.canvasSize.height : float(h);
    const float ux = cw / float(w), uy = ch / float(h);  // units per pixel
    info_ = FrameInfo{};
    // The inverse of pixelBox, with the same fallbacks: at half a unit per pixel, pixels 20 to 41
    // start at 10 and are 10.5 units wide.
    info_.canvasOrigin = Vec2(frame.canvasOrigin.x + float(px[0]) * ux, frame.canvasOrigin.y + float(px[1]) * uy);
    info_.canvasSize = Size(float(px[2] - px[0]) * ux, float(px[3] - px[1]) * uy);
    info_.windowWidth = px[2] - px[0];
    info_.windowHeight = px[3] - px[1];
    info_.clearColor = Color4B{0, 0, 0, 0};
    // Later placings keep the same texture object; the retain here is matched by the release in
    // the destructor.
    if (!texture_) {
        texture_ = Texture::createTarget(name_, info_.windowWidth, info_.windowHeight);
        if (texture_) texture_->retain();
    }
}

QuadCommand RenderTarget::quad(uint8_t alpha, const void* source) const {
    QuadCommand q;
    q.texture = texture_;
    q.source = source;
    const float x0 = info_.canvasOrigin.x, y0 = info_.canvasOrigin.y;
    const float x1 = x0 + info_.canvasSize.width, y1 = y0 + info_.canvasSize.height;
    // Texture row 0 is the bottom row drawn (GL's framebuffer order).
    const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    const float us[4] = {0, 1, 0, 1}, vs[4] = {0, 0, 1, 1};
    // Colours are premultiplied, so fading scales red, green and blue along with alpha.
    for (int i = 0; i < 4; ++i) q.corners[i] = Vertex{xs[i], ys[i], us[i], vs[i], Color4B{alpha, alpha, alpha, alpha}};
    return q;
}

}  // namespace vm
