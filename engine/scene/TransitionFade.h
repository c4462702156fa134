// TransitionScene and TransitionFade: a scene that stands in for the running
// scene while it hands over to the next one. The fade is a cross-fade: the
// new scene is drawn under the old one, which grows transparent over the
// duration (a first scene, with nothing to replace, appears out of the
// colour); then the new scene becomes the running scene and the old one is
// destroyed. The old scene fades as one picture, drawn off-screen in the
// first frame of the fade (again after a resize or a lost context), so its
// hidden layers never show through. Both scenes keep running (actions,
// updates) meanwhile; touches are not delivered during a transition.
#pragma once
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace vm {

class RenderTarget;

class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return in_; }
    Scene* getOutScene() const { return out_; }
    float getDuration() const { return duration_; }
    float progress() const;
    // Called by the director when the transition becomes the running scene.
    void start(Scene* outgoing);
    void update(float dt) override;
    void onExit() override;
    ~TransitionScene() override;

protected:
    bool initTransition(float duration, Scene* incoming);
    void finish();
    Scene* in_ = nullptr;   // retained
    Scene* out_ = nullptr;  // retained until the transition finishes
    float duration_ = 0;
    double elapsed_ = 0;
    bool finished_ = false;
    bool inEntered_ = false;
};

class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::black()) {
        return makeObject<TransitionFade>(duration, scene, color);
    }
    using TransitionScene::init;  // the plain scene init stays visible beside this one
    bool init(float duration, Scene* scene, const Color3B& color);
    void visit(DrawContext& ctx) override;
    ~TransitionFade() override;
private:
    // Draws the old screen as one picture faded to `factor`; false when the
    // renderer has no off-screen targets.
    bool showOldPicture(Renderer& renderer, DrawContext& ctx, float factor);
    Color3B color_;
    RenderTarget* oldPicture_ = nullptr;  // retained
    FrameInfo oldFrame_;                  // the frame it was drawn for
    bool stillReleased_ = false;          // the old screen's still pictures let go
};

}  // namespace vm
