// Renderer: the one door to the GPU. Scene nodes describe what to draw as
// textured quads in canvas coordinates plus stencil clip brackets; a renderer
// turns that into pixels (backend/gles2) or records it (backend/headless).
//
// Vertex attributes (the contract every shader program sees):
//   a_position (vec2, canvas units), a_texCoord (vec2), a_color (vec4,
//   premultiplied); uniforms u_mvp (mat4) and u_texture (sampler2D).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace vm {

class Texture;
class ShaderProgram;
class RenderTarget;

enum class BlendMode : uint8_t {
    Normal,    // premultiplied alpha: ONE, ONE_MINUS_SRC_ALPHA
    Additive,  // ONE, ONE (glows, particles)
};

struct Vertex {
    float x = 0, y = 0;  // canvas units
    float u = 0, v = 0;  // texture coordinates, v = 0 at the top row
    Color4B color;       // premultiplied by alpha
};

// Corners in the order bottom-left, bottom-right, top-left, top-right.
struct QuadCommand {
    const Texture* texture = nullptr;  // null: a solid colour quad
    Vertex corners[4];
    BlendMode blend = BlendMode::Normal;
    ShaderProgram* program = nullptr;  // null: the default textured program
    float alphaThreshold = 0.0f;       // discard fragments with alpha <= this (stencil drawing)
    const void* source = nullptr;      // the node that drew it (diagnostics, tests)
};

struct FrameInfo {
    Size canvasSize;       // design-resolution canvas (visible area) in units
    Vec2 canvasOrigin;     // visible origin in canvas units
    int windowWidth = 0;   // pixels
    int windowHeight = 0;
    Color4B clearColor{0, 0, 0, 255};
    bool operator==(const FrameInfo&) const = default;
};

struct ClipInfo {
    bool inverted = false;
    float alphaThreshold = 1.0f;  // 1: every stencil pixel counts (no alpha test)
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(const FrameInfo& info) = 0;
    virtual void drawQuad(const QuadCommand& quad) = 0;
    // A clip bracket: quads between beginClip and beginClippedContent write
    // the mask; quads after it until endClip are drawn only inside the mask
    // (or only outside it when inverted). Brackets nest.
    virtual void beginClip(const ClipInfo& clip) = 0;
    virtual void beginClippedContent() = 0;
    virtual void endClip() = 0;
    virtual void endFrame() = 0;
    // Off-screen targets: between beginTarget and endTarget every command
    // draws into `target` (placed with RenderTarget::place), cleared to
    // transparent first; targets nest. The target's pixels are there for
    // quads of this frame and later ones, until holdsTarget says otherwise.
    // A renderer without targets draws nothing between the brackets.
    virtual bool supportsTargets() const { return false; }
    virtual void beginTarget(RenderTarget&) {}
    virtual void endTarget() {}
    // The renderer holds the pixels last drawn into `target` at its
    // present size (false after a lost context, or from another renderer).
    virtual bool holdsTarget(const RenderTarget&) const { return false; }
    // The frame (or the open target) being drawn: its canvas and pixels.
    virtual const FrameInfo& currentFrameInfo() const {
        static const FrameInfo none;
        return none;
    }
    // Reads back the last finished frame as RGBA8, row 0 at the top, of the
    // window size. A renderer without pixels returns a blank image.
    virtual std::vector<uint8_t> readPixels(int& width, int& height) = 0;
    // Statistics of the last frame.
    virtual int drawCallCount() const = 0;
    virtual int quadCount() const = 0;  // quads submitted, drawn or not
    // Window pixels covered by the quads drawn, each quad in full (so
    // overdraw counts every layer); hidden quads left out count nothing.
    // Counts include what was drawn into targets during the frame.
    virtual int64_t coveredPixelCount() const { return 0; }
    // Of those, the pixels drawn with blending on.
    virtual int64_t blendedPixelCount() const { return 0; }
};

}  // namespace vm
