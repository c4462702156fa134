// StillLayer: what a node marked still (Node::setStill) keeps: the off-screen
// target its subtree was last drawn into and the commands that drawing was
// made of. Every frame the subtree is walked as usual but into a recording;
// only when the recording differs from the one the target holds (a child
// added, removed, moved, faded or tinted, a picture changed, the window
// resized, an animation inside running), or the renderer no longer holds
// the target's pixels (a lost context, another renderer), is the target
// drawn again. Otherwise the subtree costs one quad.
#pragma once
#include "engine/render/CommandRecording.h"
#include "engine/render/Renderer.h"

namespace vm {

class RenderTarget;

class StillLayer {
public:
    StillLayer() = default;
    ~StillLayer();
    StillLayer(const StillLayer&) = delete;
    StillLayer& operator=(const StillLayer&) = delete;

    // Where the subtree records this frame (emptied first).
    Renderer& startRecording();
    // Draws what was recorded: into the target when it changed, then the
    // target's quad into `renderer`.
    void show(Renderer& renderer, const void* source);
    int redraws() const { return redraws_; }
    // Lets the target go (its pixels with it); drawn again when next shown.
    void releasePicture();

private:
    CommandRecording held_, now_;
    FrameInfo frame_;
    RenderTarget* target_ = nullptr;  // retained
    int redraws_ = 0;
};

}  // namespace vm
