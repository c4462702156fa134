// HeadlessRenderer: a real Renderer that draws nothing and records every
// command of the last frame, so tests can check draw order, colours and
// clipping without a window. Counts draw calls and covered pixels through
// the same DrawList as the GPU backend, so hidden quads count nothing; the
// recording still holds them, marked. Nothing is drawn, so the list is
// culled and batched only when the last frame's counts or marks are asked
// for: a headless game that never asks pays nothing for them.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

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
    // Drawn into an off-screen target (its content is listed where the
    // target's quad is drawn, in the frame it was last drawn).
    bool throughTarget = false;
    double pixels = 0;         // window pixels it covers as drawn
    double blendedPixels = 0;  // of those, drawn blending
};

class HeadlessRenderer : public Renderer, private TextureWatcher {
public:
    HeadlessRenderer();
    ~HeadlessRenderer() override;
    HeadlessRenderer(const HeadlessRenderer&) = delete;
    HeadlessRenderer& operator=(const HeadlessRenderer&) = delete;
    void beginFrame(const FrameInfo& info) override;
    void drawQuad(const QuadCommand& quad) override;
    void beginClip(const ClipInfo& clip) override;
    void beginClippedContent() override;
    void endClip() override;
    void endFrame() override;
    std::vector<uint8_t> readPixels(int& width, int& height) override;
    int drawCallCount() const override;
    int quadCount() const override;
    int64_t coveredPixelCount() const override;
    int64_t blendedPixelCount() const override;
    bool supportsTargets() const override { return true; }
    void beginTarget(RenderTarget& target) override;
    void endTarget() override;
    bool holdsTarget(const RenderTarget& target) const override;
    const FrameInfo& currentFrameInfo() const override;
    // Targets drawn in the last frame.
    int targetsDrawn() const { return lastTargets_.drawn; }

    const std::vector<RecordedQuad>& lastFrame() const;
    const FrameInfo& lastFrameInfo() const { return lastInfo_; }
    int framesDrawn() const { return frames_; }
    // Set to false to skip recording (benchmarks of the scene walk itself).
    bool recording = true;

private:
    struct ClipState { ClipInfo info; bool drawingMask; };
    struct OpenTarget {
        RenderTarget* target = nullptr;  // retained while open
        FrameInfo info;
        DrawList list;
        std::vector<RecordedQuad> quads;
        std::vector<ClipState> clips;
    };
    struct HeldTarget {
        uint64_t generation = 0;
        int width = 0, height = 0;
        std::vector<RecordedQuad> quads;  // what it shows
    };
    struct TargetTotals {
        int drawn = 0, drawCalls = 0, quads = 0;
        int64_t covered = 0, blended = 0;
    };
    DrawList& list() { return open_.empty() ? recording_ : open_.back()->list; }
    std::vector<ClipState>& clipStack() { return open_.empty() ? clips_ : open_.back()->clips; }

    // Culls and batches the last frame if nobody has asked since it ended.
    void settle() const;
    void textureChanging(const Texture& texture) override;

    std::vector<RecordedQuad> current_;
    mutable std::vector<RecordedQuad> lastFrame_;
    std::vector<ClipState> clips_;
    FrameInfo info_, lastInfo_;
    int frames_ = 0;
    // The frame being recorded and the last one ended, finished on demand.
    // Finishing reads what each picture hides, so a picture about to change
    // or die has its quads in both lists worked out first.
    DrawList recording_;
    mutable DrawList last_;
    mutable bool unsettled_ = false;
    std::vector<std::unique_ptr<OpenTarget>> open_;
    std::map<const Texture*, HeldTarget> held_;
    TargetTotals targets_, lastTargets_;  // the frame being drawn, the last one
};

}  // namespace vm
