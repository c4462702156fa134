// HeadlessRenderer: see HeadlessRenderer.h.
#include "engine/backend/headless/HeadlessRenderer.h"

#include <algorithm>
#include <utility>

#include "engine/render/Texture.h"

namespace vm {

// Stands in for a GPU renderer by passing each command to a DrawList for counting and, while
// recording is on, keeping a plain description of each quad. endFrame swaps both into the
// last-frame slots, and settle finishes that list the first time a getter needs its results.
// Registering as a texture watcher lets both lists deal with a picture before it changes.
HeadlessRenderer::HeadlessRenderer() { TextureWatcher::add(this); }

HeadlessRenderer::~HeadlessRenderer() { TextureWatcher::remove(this); }

void HeadlessRenderer::textureChanging(const Texture& texture) {
    // The current list is always open, while the last one needs this only until settle has
    // finished it.
    recording_.settlePicture(&texture);
    if (unsettled_) last_.settlePicture(&texture);
}

void HeadlessRenderer::beginFrame(const FrameInfo& info) {
    info_ = info;
    current_.clear();
    clips_.clear();
    // Set for each frame because endFrame swaps the two lists, so this may be the other one.
    recording_.setCountingOnly(true);
    recording_.begin(info);
}

void HeadlessRenderer::drawQuad(const QuadCommand& q) {
    recording_.add(q);
    // The list above still gets the quad, so counts work with recording off.
    if (!recording) return;
    RecordedQuad r;
    r.textureName = q.texture ? q.texture->name() : std::string();
    // Starting from a real corner, not zero, keeps the origin out of the bounds: x from 10 to 30
    // gives a width of 20.
    float minX = q.corners[0].x, maxX = minX, minY = q.corners[0].y, maxY = minY;
    for (const auto& c : q.corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    r.bounds = Rect(minX, minY, maxX - minX, maxY - minY);
    r.color = q.corners[0].color;
    r.clipDepth = int(clips_.size());
    // The innermost bracket decides: content of an outer clip that is drawn as an inner mask
    // counts as stencil.
    r.stencil = !clips_.empty() && clips_.back().drawingMask;
    r.clipInverted = !clips_.empty() && clips_.back().info.inverted;
    r.source = q.source;
    current_.push_back(std::move(r));
}

void HeadlessRenderer::beginClip(const ClipInfo& clip) {
    clips_.push_back({clip, true});
    recording_.beginClip(clip);
}

void HeadlessRenderer::beginClippedContent() {
    if (!clips_.empty()) clips_.back().drawingMask = false;
    recording_.beginClippedContent();
}

void HeadlessRenderer::endClip() {
    if (!clips_.empty()) clips_.pop_back();
    recording_.endClip();
}

void HeadlessRenderer::endFrame() {
    // A last frame nobody asked about is dropped unfinished.
    std::swap(recording_, last_);
    unsettled_ = true;
    lastFrame_.swap(current_);
    current_.clear();
    lastInfo_ = info_;
    ++frames_;
}

void HeadlessRenderer::settle() const {
    if (!unsettled_) return;
    unsettled_ = false;
    last_.finish();
    // Recorded quads and list quads share their order, so index i means the same quad in both.
    // With recording off the loop has nothing to mark.
    for (size_t i = 0; i < lastFrame_.size(); ++i) lastFrame_[i].drawn = last_.quadDrawn(i);
}

int HeadlessRenderer::drawCallCount() const {
    settle();
    return last_.drawCalls();
}

// Needs no settle, as the number submitted does not depend on culling.
int HeadlessRenderer::quadCount() const { return last_.quadsSubmitted(); }

int64_t HeadlessRenderer::coveredPixelCount() const {
    settle();
    return last_.coveredPixels();
}

const std::vector<RecordedQuad>& HeadlessRenderer::lastFrame() const {
    settle();
    return lastFrame_;
}

std::vector<uint8_t> HeadlessRenderer::readPixels(int& width, int& height) {
    width = std::max(1, lastInfo_.windowWidth);
    height = std::max(1, lastInfo_.windowHeight);
    std::vector<uint8_t> px(size_t(width) * size_t(height) * 4, 0);
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    return px;
}

}  // namespace vm
