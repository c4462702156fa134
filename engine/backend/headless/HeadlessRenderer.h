// HeadlessRenderer: a real Renderer that draws nothing and records every
// command of the last frame, so tests can check draw order, colours and
// clipping without a window. Counts batches the way the GPU backend does.
#pragma once
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace vm {

struct RecordedQuad {
    std::string textureName;  // empty for solid colour quads
    Rect bounds;              // axis-aligned bounds of the quad in canvas units
    Color4B color;            // colour of the first corner
    int clipDepth = 0;        // nesting of clip brackets it was drawn in
    bool stencil = false;     // drawn as a mask (between beginClip and beginClippedContent)
    bool clipInverted = false;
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
    int quadCount() const override { return int(lastFrame_.size()); }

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
    int drawCalls_ = 0, lastDrawCalls_ = 0;
    const Texture* batchTexture_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Normal;
    const ShaderProgram* batchProgram_ = nullptr;
    bool batchOpen_ = false;
};

}  // namespace vm
