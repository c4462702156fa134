// StillLayer: see StillLayer.h.
#include "engine/scene/StillLayer.h"

#include <array>
#include <utility>

#include "engine/render/RenderTarget.h"

namespace vm {

StillLayer::~StillLayer() {
    if (target_) target_->release();
}

// With no target, the next show() that has something in sight must redraw, whatever the recording
// holds.
void StillLayer::releasePicture() {
    if (target_) target_->release();
    target_ = nullptr;
    held_.clear();
}

Renderer& StillLayer::startRecording() {
    now_.clear();
    return now_;
}

void StillLayer::show(Renderer& renderer, const void* source) {
    if (now_.empty()) return;
    const FrameInfo& frame = renderer.currentFrameInfo();
    const bool same = target_ && renderer.holdsTarget(*target_) && frame == frame_ && now_ == held_;
    if (!same) {
        Rect bounds;
        std::array<int, 4> pixels{};
        // Returning here leaves held_, frame_ and the target as they were, so a subtree that comes
        // back unchanged needs no redraw.
        if (!now_.bounds(bounds) || !RenderTarget::pixelBox(frame, bounds, pixels)) return;  // nothing in sight
        if (!target_) {
            target_ = RenderTarget::create("still layer");
            if (!target_) return;
            target_->retain();
        }
        target_->place(frame, pixels);
        renderer.beginTarget(*target_);
        now_.replay(renderer);
        renderer.endTarget();
        // Must follow replay(), which reads now_. The swap avoids a copy, and startRecording()
        // empties the old commands left in now_.
        std::swap(held_, now_);
        frame_ = frame;
        ++redraws_;
    }
    // Drawn at full alpha, 255, because the subtree's own fading is already in the recorded
    // commands.
    renderer.drawQuad(target_->quad(255, source));
}

}  // namespace vm
