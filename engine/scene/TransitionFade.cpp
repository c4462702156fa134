// TransitionScene and TransitionFade: see TransitionFade.h.
#include "engine/scene/TransitionFade.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/render/FadedRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/QuadBuilder.h"

namespace vm {

// Plays a timed change between two scenes while holding a reference to each. start enters the
// incoming scene beside the outgoing one, update adds up time, and finish retires the old scene
// and hands the new one to the Director. visit draws the mix from progress; without an outgoing
// scene, the new one appears over a plain colour.
bool TransitionScene::initTransition(float duration, Scene* incoming) {
    if (!incoming || !Scene::init()) return false;
    duration_ = std::max(0.0f, duration);
    in_ = incoming;
    in_->retain();
    return true;
}

TransitionScene::~TransitionScene() {
    if (out_) out_->release();
    if (in_) in_->release();
}

float TransitionScene::progress() const {
    // Avoids dividing by zero; otherwise 0.5 seconds of a 2 second transition gives 0.25.
    if (duration_ <= 0) return 1.0f;
    return float(std::min(1.0, elapsed_ / double(duration_)));
}

void TransitionScene::start(Scene* outgoing) {
    if (outgoing) {
        outgoing->retain();
        out_ = outgoing;
        out_->onExitTransitionDidStart();
    }
    onEnter();
    in_->onEnter();
    inEntered_ = true;
    scheduleUpdate();
}

void TransitionScene::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    if (elapsed_ + Action::kTimeEpsilon >= double(duration_)) finish();
}

void TransitionScene::finish() {
    // Set before replaceScene, so an onExit on this transition that follows leaves the incoming
    // scene running.
    finished_ = true;
    unscheduleUpdate();
    if (out_) {
        Scene* old = out_;
        // Cleared first, so neither onExit nor the destructor can release the old scene a second
        // time.
        out_ = nullptr;
        old->onExit();
        old->cleanup();
        old->release();  // the old screen is destroyed here
    }
    in_->onEnterTransitionDidFinish();
    Director::getInstance()->replaceScene(in_);
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (!finished_) {
        // Replaced before it ended: both scenes leave the stage.
        if (out_) {
            out_->onExit();
            out_->cleanup();
            out_->release();
            out_ = nullptr;
        }
        // The incoming scene is only stopped here; its reference is kept until the destructor.
        if (inEntered_ && in_->isRunning()) {
            in_->onExit();
            in_->cleanup();
        }
    }
}

TransitionFade::~TransitionFade() {
    if (oldPicture_) oldPicture_->release();
}

bool TransitionFade::showOldPicture(Renderer& renderer, DrawContext& ctx, float factor) {
    // The old screen fades as one picture: none of its hidden layers show
    // through. It is drawn once (again only when the window changed or the
    // renderer lost it); its animations stand still while it fades.
    if (!renderer.supportsTargets()) return false;
    const FrameInfo& frame = renderer.currentFrameInfo();
    if (!oldPicture_ || !renderer.holdsTarget(*oldPicture_) || !(frame == oldFrame_)) {
        std::array<int, 4> pixels{0, 0, std::max(1, frame.windowWidth), std::max(1, frame.windowHeight)};
        if (!oldPicture_) {
            oldPicture_ = RenderTarget::create("old screen");
            if (!oldPicture_) return false;
            oldPicture_->retain();
        }
        oldPicture_->place(frame, pixels);
        renderer.beginTarget(*oldPicture_);
        out_->visit(ctx);
        renderer.endTarget();
        oldFrame_ = frame;
        stillReleased_ = false;
    } else if (!stillReleased_) {
        // The picture is drawn (a frame ago): the old screen's still layers
        // are in it, and their own pictures are not needed while it fades
        // (memory peaks in a fade). Drawn again should the picture be.
        out_->releaseStillPictures();
        stillReleased_ = true;
    }
    const auto alpha = uint8_t(std::clamp(std::lround(factor * 255.0f), 0L, 255L));
    if (alpha > 0) renderer.drawQuad(oldPicture_->quad(alpha, this));
    return true;
}

bool TransitionFade::init(float duration, Scene* scene, const Color3B& color) {
    color_ = color;
    return initTransition(duration, scene);
}

void TransitionFade::visit(DrawContext& ctx) {
    float t = progress();
    if (!ctx.renderer) {
        if (out_) out_->visit(ctx);
        in_->visit(ctx);
        return;
    }
    if (out_) {
        // The new screen lies under the old one, which grows transparent: the
        // picture is always a blend of the two, never darker than both.
        in_->visit(ctx);
        if (showOldPicture(*ctx.renderer, ctx, 1.0f - t)) return;
        FadedRenderer faded(*ctx.renderer, 1.0f - t);
        DrawContext fadedCtx = ctx;
        fadedCtx.renderer = &faded;
        out_->visit(fadedCtx);
        return;
    }
    // The first screen appears out of the colour.
    Size s = Director::getInstance()->getWinSize();
    QuadCommand q = solidQuad(AffineTransform::identity(), Rect(0, 0, s.width, s.height), color_, 255);
    q.source = this;
    ctx.renderer->drawQuad(q);
    FadedRenderer faded(*ctx.renderer, t);
    DrawContext fadedCtx = ctx;
    fadedCtx.renderer = &faded;
    in_->visit(fadedCtx);
}

}  // namespace vm
