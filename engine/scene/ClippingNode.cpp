// ClippingNode: see ClippingNode.h.
#include "engine/scene/ClippingNode.h"

#include "engine/render/Renderer.h"

namespace vm {

// Clips a subtree to a stencil node that is retained here but has no parent link, so this class
// hands the enter, exit and cleanup calls on to it by hand. The stencil enters after this node and
// its children and exits before them. Drawing has three ordered phases on the renderer: stencil,
// clipped content, end.
ClippingNode::~ClippingNode() {
    if (stencil_) {
        stencil_->cleanup();
        stencil_->release();
    }
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_) return;
    if (stencil_) {
        if (isRunning()) stencil_->onExit();
        stencil_->cleanup();
        stencil_->release();
    }
    stencil_ = stencil;
    if (stencil_) {
        stencil_->retain();
        // Under a running node the enter calls have already gone by, so a late stencil gets both
        // here.
        if (isRunning()) {
            stencil_->onEnter();
            stencil_->onEnterTransitionDidFinish();
        }
    }
}

void ClippingNode::visit(DrawContext& ctx) {
    if (!isVisible()) return;
    if (!stencil_ || !ctx.renderer) {
        // No stencil: an inverted clip shows everything, a plain one nothing.
        if (inverted_) Node::visit(ctx);
        return;
    }
    AffineTransform world = ctx.parentToWorld * getNodeToParentTransform();
    uint8_t opacity = isCascadeOpacityEnabled() ? uint8_t(unsigned(getOpacity()) * ctx.parentOpacity / 255) : getOpacity();
    ctx.renderer->beginClip(ClipInfo{inverted_, alphaThreshold_});
    DrawContext stencilCtx = ctx;
    stencilCtx.parentToWorld = world;
    // Full opacity and white keep a fade of the ancestors from altering the alpha that is compared
    // with the threshold.
    stencilCtx.parentOpacity = 255;
    stencilCtx.parentColor = Color3B::white();
    stencil_->visit(stencilCtx);
    ctx.renderer->beginClippedContent();
    childrenVisit(ctx, world, opacity, getDisplayedColor(), true);
    ctx.renderer->endClip();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}
void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_) stencil_->onEnterTransitionDidFinish();
}
void ClippingNode::onExitTransitionDidStart() {
    if (stencil_) stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}
void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

}  // namespace vm
