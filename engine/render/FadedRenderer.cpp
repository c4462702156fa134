// FadedRenderer: see FadedRenderer.h.
#include "engine/render/FadedRenderer.h"

#include <algorithm>
#include <cmath>

namespace vm {

namespace {
uint8_t scaled(uint8_t channel, float factor) {
    // Rounds to nearest, halves up: 255 at factor 0.5 gives 127.5, stored as 128.
    return uint8_t(std::clamp(std::lround(float(channel) * factor), 0L, 255L));
}
}  // namespace

void FadedRenderer::drawQuad(const QuadCommand& quad) {
    // Only the innermost bracket decides: content nested in an outer mask is still faded here.
    if ((!drawingMask_.empty() && drawingMask_.back()) || factor_ >= 1.0f || inTarget_ > 0) {
        target_.drawQuad(quad);
        return;
    }
    // Comes after the mask test, so at factor 0 masks still reach the target and its clip brackets
    // stay complete.
    if (factor_ <= 0.0f) return;
    QuadCommand faded = quad;
    for (Vertex& v : faded.corners) {
        v.color.r = scaled(v.color.r, factor_);
        v.color.g = scaled(v.color.g, factor_);
        v.color.b = scaled(v.color.b, factor_);
        v.color.a = scaled(v.color.a, factor_);
    }
    target_.drawQuad(faded);
}

void FadedRenderer::beginClip(const ClipInfo& clip) {
    drawingMask_.push_back(true);
    target_.beginClip(clip);
}

void FadedRenderer::beginClippedContent() {
    if (!drawingMask_.empty()) drawingMask_.back() = false;
    target_.beginClippedContent();
}

void FadedRenderer::endClip() {
    // Uncovers the enclosing bracket's state, so an outer mask resumes unscaled after a nested
    // clip.
    if (!drawingMask_.empty()) drawingMask_.pop_back();
    target_.endClip();
}

}  // namespace vm
