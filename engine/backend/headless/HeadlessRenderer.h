// HeadlessRenderer: a real Renderer that draws nothing and records every
// command of the last frame, so tests can check draw order, colours and
// clipping without a window. Counts draw calls and covered pixels through
// the same DrawList as the GPU backend, so hidden quads count nothing; the
// recording still holds them, marked.
#pragma once
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

namespace vm {

struct RecordedQuad {
    std::string textureName;  // empty for solid colour quads
    Rect bounds;              // axis-aligned bounds of the quad in canvas units
    Color4B color;            // colour of the first corner
    int clipDepth = 0;        // nesting of clip brackets it was drawn in
    bool stencil = false;     // drawn as a mask (between beginClip and beginClippedContent)
    bool clipInverted = false;
    bool drawn = true;        // false: hidden, transparent or off the canvas, so left out
    const void* source = nullptr;
};

class HeadlessRenderer : public Renderer {
public:
    void beginFrame(const FrameInfo& info) override;
    void drawQuad(const QuadCommand& quad) override;
    void beginClip(const ClipInfo& clip) override;
    void beginClippedContent() override;
    void endClip() override;
    void endFrame() override;
    std::vector<uint8_t> readPixels(int& width, int& height) override;
    int drawCallCount() const override { return lastDrawCalls_; }
    int quadCount() const override { return lastQuads_; }
    int64_t coveredPixelCount() const override { return lastCovered_; }

    const std::vector<RecordedQuad>& lastFrame() const { return lastFrame_; }
    const FrameInfo& lastFrameInfo() const { return lastInfo_; }
    int framesDrawn() const { return frames_; }
    // Set to false to skip recording (benchmarks of the scene walk itself).
    bool recording = true;

private:
    struct ClipState { ClipInfo info; bool drawingMask; };
    std::vector<RecordedQuad> current_, lastFrame_;
    std::vector<ClipState> clips_;
    FrameInfo info_, lastInfo_;
    int frames_ = 0;
    DrawList frame_;
    int lastDrawCalls_ = 0, lastQuads_ = 0;
    int64_t lastCovered_ = 0;
};

}  // namespace vm
