// FadedRenderer: passes every drawing command on to another renderer with its
// colours scaled by one factor, so a whole subtree can be drawn at a lower
// opacity whatever its nodes' own opacity settings. Colours are
// premultiplied, so scaling all four channels fades normal and additive
// quads alike. Clip masks pass through unscaled: a mask's alpha decides
// where the clipped content shows, not how strongly.
#pragma once
#include <vector>

#include "engine/render/Renderer.h"

namespace vm {

class FadedRenderer : public Renderer {
public:
    FadedRenderer(Renderer& target, float factor) : target_(target), factor_(factor) {}

    void beginFrame(const FrameInfo& info) override { target_.beginFrame(info); }
    void drawQuad(const QuadCommand& quad) override;
    void beginClip(const ClipInfo& clip) override;
    void beginClippedContent() override;
    void endClip() override;
    void endFrame() override { target_.endFrame(); }
    std::vector<uint8_t> readPixels(int& width, int& height) override { return target_.readPixels(width, height); }
    int drawCallCount() const override { return target_.drawCallCount(); }
    int quadCount() const override { return target_.quadCount(); }
    int64_t coveredPixelCount() const override { return target_.coveredPixelCount(); }
    int64_t blendedPixelCount() const override { return target_.blendedPixelCount(); }
    // What is drawn into a target keeps its colours; the quad that shows
    // the target is faded like any other.
    bool supportsTargets() const override { return target_.supportsTargets(); }
    void beginTarget(RenderTarget& target) override {
        ++inTarget_;
        target_.beginTarget(target);
    }
    void endTarget() override {
        if (inTarget_ > 0) --inTarget_;
        target_.endTarget();
    }
    bool holdsTarget(const RenderTarget& target) const override { return target_.holdsTarget(target); }
    const FrameInfo& currentFrameInfo() const override { return target_.currentFrameInfo(); }

private:
    Renderer& target_;
    float factor_;
    std::vector<bool> drawingMask_;  // per open clip bracket
    int inTarget_ = 0;               // open target brackets
};

}  // namespace vm
