// ClippingNode: draws its children only where its stencil node has alpha
// above the threshold, or with `inverted` only where it has not. The stencil
// is drawn in this node's coordinates but is not one of its children.
#pragma once
#include "engine/scene/Node.h"

namespace vm {

class ClippingNode : public Node {
public:
    VM_CREATE_FUNC(ClippingNode)
    static ClippingNode* create(Node* stencil) { return makeObject<ClippingNode>(stencil); }
    bool init() override { return true; }
    bool init(Node* stencil) { setStencil(stencil); return true; }
    ~ClippingNode() override;

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    // 1 (the default) means every drawn stencil pixel counts.
    void setAlphaThreshold(float t) { alphaThreshold_ = t; }
    float getAlphaThreshold() const { return alphaThreshold_; }

    void visit(DrawContext& ctx) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

private:
    Node* stencil_ = nullptr;  // retained
    bool inverted_ = false;
    float alphaThreshold_ = 1.0f;
};

}  // namespace vm
