// HeadlessRenderer: see HeadlessRenderer.h.
#include "engine/backend/headless/HeadlessRenderer.h"

#include <algorithm>
#include <utility>

#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"

namespace vm {

// Feeds each command to a DrawList for the counts and, while recording is on, keeps a parallel
// list of quads with their clip state. Commands go to the innermost open target, or to the frame
// when none is open. endTarget finishes a target's list at once and keeps its quads, so that later
// quads showing that target can copy them in. endFrame swaps the frame into the "last" members,
// and settle finishes that list on the first query that needs it. Texture changes reported by the
// watcher force affected results to be worked out early.
HeadlessRenderer::HeadlessRenderer() { TextureWatcher::add(this); }

HeadlessRenderer::~HeadlessRenderer() {
    TextureWatcher::remove(this);
    for (auto& o : open_) o->target->release();
}

void HeadlessRenderer::textureChanging(const Texture& texture) {
    // A target drawn again or gone: what it held is no longer shown.
    held_.erase(&texture);
    recording_.settlePicture(&texture);
    // Needed only until settle has run; after that the last list is finished and its results no
    // longer depend on the picture.
    if (unsettled_) last_.settlePicture(&texture);
}

void HeadlessRenderer::beginFrame(const FrameInfo& info) {
    info_ = info;
    current_.clear();
    clips_.clear();
    targets_ = TargetTotals{};
    recording_.setCountingOnly(true);
    recording_.begin(info);
}

void HeadlessRenderer::drawQuad(const QuadCommand& q) {
    list().add(q);
    // The list has already taken the quad, so the counts stay right with recording off. Switching
    // it within a frame or target would break the matching of records to list indices.
    if (!recording) return;
    std::vector<RecordedQuad>& into = open_.empty() ? current_ : open_.back()->quads;
    const std::vector<ClipState>& clips = clipStack();
    if (q.texture && q.texture->isTarget()) {
        // Copies go in ahead of the quad that shows them. Quad A, then a quad T showing a target
        // of two quads, records A, t1, t2, T.
        auto held = held_.find(q.texture);
        if (held != held_.end() && held->second.generation == q.texture->generation())
            into.insert(into.end(), held->second.quads.begin(), held->second.quads.end());
    }
    RecordedQuad r;
    r.textureName = q.texture ? q.texture->name() : std::string();
    float minX = q.corners[0].x, maxX = minX, minY = q.corners[0].y, maxY = minY;
    for (const auto& c : q.corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    r.bounds = Rect(minX, minY, maxX - minX, maxY - minY);
    r.color = q.corners[0].color;
    r.clipDepth = int(clips.size());
    // Only the innermost clip decides: content of an inner clip counts as content even while the
    // outer clip is still drawing its mask.
    r.stencil = !clips.empty() && clips.back().drawingMask;
    r.clipInverted = !clips.empty() && clips.back().info.inverted;
    r.source = q.source;
    r.throughTarget = false;  // set for the target's own quads when it ends
    into.push_back(std::move(r));
}

void HeadlessRenderer::beginClip(const ClipInfo& clip) {
    clipStack().push_back({clip, true});
    list().beginClip(clip);
}

void HeadlessRenderer::beginClippedContent() {
    if (!clipStack().empty()) clipStack().back().drawingMask = false;
    list().beginClippedContent();
}

void HeadlessRenderer::endClip() {
    if (!clipStack().empty()) clipStack().pop_back();
    list().endClip();
}

void HeadlessRenderer::beginTarget(RenderTarget& target) {
    auto o = std::make_unique<OpenTarget>();
    target.retain();
    o->target = &target;
    o->info = target.frameInfo();
    o->list.setCountingOnly(true);
    o->list.begin(o->info);
    open_.push_back(std::move(o));
}

void HeadlessRenderer::endTarget() {
    if (open_.empty()) return;
    std::unique_ptr<OpenTarget> o = std::move(open_.back());
    open_.pop_back();
    // Worked out at once, unlike the frame: the target's opaque map is
    // what later quads of the frame read.
    o->list.finish();
    ++targets_.drawn;
    targets_.drawCalls += o->list.drawCalls();
    targets_.quads += o->list.quadsSubmitted();
    targets_.covered += o->list.coveredPixels();
    targets_.blended += o->list.blendedPixels();
    if (Texture* t = o->target->texture()) {
        t->targetDrawn(o->info.windowWidth, o->info.windowHeight, o->list.opaquePixelRects());
        HeldTarget& held = held_[t];
        // Read after targetDrawn, so it is the generation the texture has once drawn. drawQuad and
        // holdsTarget ignore the entry when the two differ.
        held.generation = t->generation();
        held.width = o->info.windowWidth;
        held.height = o->info.windowHeight;
        size_t own = 0;
        for (RecordedQuad& r : o->quads) {
            // Copied quads were marked when their own target ended and are not in this list, so
            // they must not advance the index.
            if (r.throughTarget) continue;  // a target drawn inside this one
            r.drawn = o->list.quadDrawn(own);
            r.pixels = o->list.quadPixels(own);
            r.blendedPixels = o->list.quadBlendedPixels(own);
            r.throughTarget = true;
            ++own;
        }
        held.quads = std::move(o->quads);
    }
    o->target->release();
}

bool HeadlessRenderer::holdsTarget(const RenderTarget& target) const {
    const Texture* t = target.texture();
    if (!t) return false;
    auto it = held_.find(t);
    return it != held_.end() && it->second.generation == t->generation() && it->second.width == target.pixelWidth() &&
           it->second.height == target.pixelHeight();
}

const FrameInfo& HeadlessRenderer::currentFrameInfo() const { return open_.empty() ? info_ : open_.back()->info; }

void HeadlessRenderer::endFrame() {
    while (!open_.empty()) endTarget();
    lastTargets_ = targets_;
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
    size_t main = 0;  // the quad's index in the frame's own list
    for (size_t i = 0; i < lastFrame_.size(); ++i) {
        // Skipping copies keeps the index in step with the list: in A, t1, t2, T, the quad T is
        // index 1, not 3.
        if (lastFrame_[i].throughTarget) continue;  // marked when its target was drawn
        RecordedQuad& r = lastFrame_[i];
        r.drawn = last_.quadDrawn(main);
        r.pixels = last_.quadPixels(main);
        r.blendedPixels = last_.quadBlendedPixels(main);
        ++main;
    }
}

int HeadlessRenderer::drawCallCount() const {
    settle();
    return last_.drawCalls() + lastTargets_.drawCalls;
}

// Needs no settle, as the submitted count is read from the unfinished list. Three frame quads plus
// a five-quad target drawn this frame give 8; a target kept from an earlier frame adds nothing.
int HeadlessRenderer::quadCount() const { return last_.quadsSubmitted() + lastTargets_.quads; }

int64_t HeadlessRenderer::coveredPixelCount() const {
    settle();
    return last_.coveredPixels() + lastTargets_.covered;
}

int64_t HeadlessRenderer::blendedPixelCount() const {
    settle();
    return last_.blendedPixels() + lastTargets_.blended;
}

const std::vector<RecordedQuad>& HeadlessRenderer::lastFrame() const {
    settle();
    return lastFrame_;
}

std::vector<uint8_t> HeadlessRenderer::readPixels(int& width, int& height) {
    width = std::max(1, lastInfo_.windowWidth);
    height = std::max(1, lastInfo_.windowHeight);
    std::vector<uint8_t> px(size_t(width) * size_t(height) * 4, 0);
    // Sets every alpha byte, giving opaque black: a 2 by 1 window has 8 bytes, with 255 at indices
    // 3 and 7.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    return px;
}

}  // namespace vm
