// Director: see Director.h.
#include "engine/scene/Director.h"

#include <algorithm>

#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/input/ControllerDispatcher.h"
#include "engine/input/FocusNavigator.h"
#include "engine/input/KeyboardDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace vm {

namespace {
// Drives frames over a running scene and a queued one, both held by retained pointers. While a
// scene is running, replaceScene only queues; mainLoop lets the scheduler run, swaps the queued
// scene in through setNextScene, then draws and drains the release pool. Separately, the frame
// size and policy give the layout size for new scenes, while the coordinate conversions work from
// the size the running scene already has. The single instance is made by the first getInstance
// call.
Director* gDirector = nullptr;
}

Director* Director::getInstance() {
    if (!gDirector) {
        gDirector = new Director();
    }
    return gDirector;
}

bool Director::exists() { return gDirector != nullptr; }

void Director::destroyInstance() {
    if (!gDirector) return;
    // Runs while gDirector is still set, so scene exit code that calls getInstance gets this
    // director rather than creating a second one.
    gDirector->purge();
    Director* d = gDirector;
    delete d;
    gDirector = nullptr;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      touch_(std::make_unique<TouchDispatcher>()),
      keys_(std::make_unique<KeyboardDispatcher>()),
      pads_(std::make_unique<ControllerDispatcher>()),
      focus_(std::make_unique<FocusNavigator>()),
      headless_(std::make_unique<HeadlessRenderer>()) {
    renderer_ = headless_.get();
    // The thread that makes the first getInstance call becomes the main thread, so that call must
    // not come from a worker.
    MainThreadQueue::instance().adoptCurrentThreadAsMain();
}

Director::~Director() = default;

// ---- canvas ----
void Director::setFrameSize(int w, int h) {
    if (w <= 0 || h <= 0) return;
    frameSize_ = Size(float(w), float(h));
    applyPolicy();
}

void Director::setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
    if (w <= 0 || h <= 0) return;
    designSize_ = Size(w, h);
    policy_ = policy;
    applyPolicy();
}

void Director::setWidestVisibleWidth(float units) {
    widestVisible_ = units > 0 ? units : 0;
    applyPolicy();
}

// Fits one design side to the frame and derives the other. With FixedWidth, a 720x1280 design in a
// 1080x2400 frame has scale 1.5 and a layout size of 720x1600. With FixedHeight, a 1280x720 design
// in a 2520x1080 frame also has scale 1.5 and is 1680 wide, or 1400 if that is the widest visible
// width.
void Director::applyPolicy() {
    if (policy_ == ResolutionPolicy::FixedWidth) {
        scale_ = frameSize_.width / designSize_.width;
        winSize_ = Size(designSize_.width, frameSize_.height / scale_);
    } else {
        scale_ = frameSize_.height / designSize_.height;
        float width = frameSize_.width / scale_;
        if (widestVisible_ > 0 && width > widestVisible_) width = widestVisible_;
        winSize_ = Size(width, designSize_.height);
    }
}

// A running scene without a positive content size falls back to the current layout size, which
// also keeps getContentScale from dividing by zero.
Size Director::shownFrame() const {
    if (running_) {
        Size s = running_->getContentSize();
        if (s.width > 0 && s.height > 0) return s;
    }
    return winSize_;
}

float Director::getContentScale() const {
    Size frame = shownFrame();
    return std::min(frameSize_.width / frame.width, frameSize_.height / frame.height);
}

// The surplus is split evenly, so the origin goes negative on the axis with room to spare. A
// 1400x720 scene in a 2520x1080 frame has scale min(1.8, 1.5) = 1.5; the window shows 1680x720
// units, starting at x = (1400 - 1680) / 2 = -140.
Rect Director::getCanvasBounds() const {
    Size frame = shownFrame();
    float s = getContentScale();
    Size shown(frameSize_.width / s, frameSize_.height / s);
    return Rect((frame.width - shown.width) / 2, (frame.height - shown.height) / 2, shown.width, shown.height);
}

// In that same window, pixel (1260, 540) maps to x = -140 + 840 = 700 and y = 540 / 1.5 = 360, the
// centre of the scene.
Vec2 Director::windowToCanvas(Vec2 p) const {
    Rect b = getCanvasBounds();
    float s = getContentScale();
    return Vec2(b.origin.x + p.x / s, b.origin.y + (frameSize_.height - p.y) / s);
}

Vec2 Director::canvasToWindow(Vec2 c) const {
    Rect b = getCanvasBounds();
    float s = getContentScale();
    return Vec2((c.x - b.origin.x) * s, frameSize_.height - (c.y - b.origin.y) * s);
}

// ---- scenes ----
void Director::runWithScene(Scene* scene) {
    if (!scene || running_) {
        if (scene) replaceScene(scene);
        return;
    }
    scene->retain();
    running_ = scene;
    running_->onEnter();
    running_->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!running_) {
        runWithScene(scene);
        return;
    }
    // Retained before the earlier queued scene is released, so queuing the same scene twice cannot
    // destroy it.
    scene->retain();
    if (next_) next_->release();
    next_ = scene;
}

bool Director::isInTransition() const { return dynamic_cast<TransitionScene*>(running_) != nullptr; }

void Director::end() { ending_ = true; }

void Director::setNextScene() {
    Scene* incoming = next_;
    // Cleared before any scene callback runs, so a replaceScene call made from one stays queued
    // for a later frame. The queue's reference passes to running_ without another retain.
    next_ = nullptr;
    Scene* old = running_;
    auto* oldTransition = dynamic_cast<TransitionScene*>(old);
    auto* newTransition = dynamic_cast<TransitionScene*>(incoming);
    running_ = incoming;
    if (oldTransition && oldTransition->getInScene() == incoming) {
        // A finished transition: the new scene has entered already.
        oldTransition->onExit();
        oldTransition->cleanup();
    } else if (newTransition) {
        // The old scene stays alive (held by the transition) until it ends.
        newTransition->start(old);
    } else {
        if (old) {
            old->onExitTransitionDidStart();
            old->onExit();
            old->cleanup();
        }
        incoming->onEnter();
        incoming->onEnterTransitionDidFinish();
    }
    if (old) old->release();  // destroys the old screen unless a transition holds it
    // Touches begun on the old scene must not carry on into the new one.
    touch_->cancelAll();
}

// ---- frame loop ----
void Director::mainLoop() { mainLoop(float(interval_)); }

void Director::stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) mainLoop();
}

void Director::mainLoop(float dt) {
    // Comes before the check, so posted work still runs while animation is stopped or the director
    // is ending.
    MainThreadQueue::instance().runPending();
    if (!animating_ || ending_) return;
    for (auto& fn : frameObservers_) fn(frames_);
    scheduler_->update(dt);
    if (next_) setNextScene();
    focus_->settle();
    drawScene();
    // Comes after drawing, so objects autoreleased during the frame are still alive when it is
    // drawn.
    AutoreleasePool::instance().drain();
    ++frames_;
}

void Director::drawScene() {
    if (!renderer_) return;
    FrameInfo info;
    const Rect bounds = getCanvasBounds();
    info.canvasSize = bounds.size;
    info.canvasOrigin = bounds.origin;
    info.windowWidth = int(frameSize_.width);
    info.windowHeight = int(frameSize_.height);
    renderer_->beginFrame(info);
    if (running_) {
        DrawContext ctx;
        ctx.renderer = renderer_;
        running_->visit(ctx);
    }
    renderer_->endFrame();
    if (shots_.empty()) return;
    std::vector<PendingShot> shots;
    // Emptied before the callbacks run, so one that asks for another screenshot queues it for the
    // next frame instead of changing the list being walked.
    shots.swap(shots_);
    int w = 0, h = 0;
    std::vector<uint8_t> px = renderer_->readPixels(w, h);
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // a screenshot is opaque
    for (auto& s : shots) {
        std::string why;
        bool ok = writePng(s.path, w, h, px, &why);
        if (!ok) logWarning("could not write screenshot \"" + s.path + "\": " + why);
        if (s.done) s.done(ok, s.path);
    }
}

void Director::saveScreenshot(const std::string& file, std::function<void(bool, const std::string&)> done) {
    std::string path = file;
    if (path.find('/') == std::string::npos) path = FileUtils::instance().writablePath() + "/" + file;
    shots_.push_back({path, std::move(done)});
}

void Director::purge() {
    if (next_) {
        next_->release();
        next_ = nullptr;
    }
    if (running_) {
        Scene* s = running_;
        running_ = nullptr;
        s->onExitTransitionDidStart();
        s->onExit();
        s->cleanup();
        s->release();
    }
    touch_->cancelAll();
    AutoreleasePool::instance().drain();
    // Screenshots still pending are dropped without their callbacks being called.
    shots_.clear();
    frameObservers_.clear();
    ending_ = false;
    animating_ = true;
    frames_ = 0;
}

}  // namespace vm
