// Test support: see HeadlessEngine.h.
#include "tests/support/HeadlessEngine.h"

#include <cmath>

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace testsupport {

// The sink holds a pointer to this object, so the capture must stay at the same address while it
// is installed. Every message goes into lines_, and those above or otherwise different from Info
// go into warnings_ too.
LogCapture::LogCapture() {
    vm::setLogSink([this](vm::LogLevel level, const std::string& text) {
        lines_.push_back(text);
        if (level != vm::LogLevel::Info) warnings_.push_back(text);
    });
}

// Removes the sink before the vectors it writes to are destroyed. An earlier sink is not put back,
// so captures should not be nested.
LogCapture::~LogCapture() { vm::setLogSink({}); }

// Searches warnings_ only, so Info text is not found here. A message counts once however often it
// contains the text.
size_t LogCapture::countContaining(const std::string& text) const {
    size_t n = 0;
    for (const auto& w : warnings_)
        if (w.find(text) != std::string::npos) ++n;
    return n;
}

// data_ is a member, so its folder exists before SetUp and is deleted only after TearDown has
// closed the store.
void HeadlessEngine::SetUp() { startHeadlessEngine({sourceDir() + "/assets/pack", sourceDir() + "/tests/data"}, data_.path()); }

void HeadlessEngine::TearDown() { stopHeadlessEngine(); }

vm::Scene* HeadlessEngine::runInScene(vm::Node* content) {
    vm::Scene* s = vm::Scene::create();
    if (content) s->addChild(content);
    vm::Director* d = vm::Director::getInstance();
    if (d->getRunningScene()) d->replaceScene(s);
    else d->runWithScene(s);
    step();
    return s;
}

void HeadlessEngine::step(int frames) { vm::Director::getInstance()->stepFrames(frames); }

void HeadlessEngine::stepSeconds(float seconds) {
    double dt = vm::Director::getInstance()->getAnimationInterval();
    // The small subtraction absorbs rounding: 0.1f at 60 frames a second comes to about
    // 6.00000009, which would otherwise round up to 7 frames.
    int frames = int(std::ceil(double(seconds) / dt - 1e-6));
    step(frames);
}

void HeadlessEngine::touchBegan(vm::Vec2 p, int id) { vm::Director::getInstance()->getTouchDispatcher().touchBegan(id, p); }
void HeadlessEngine::touchMoved(vm::Vec2 p, int id) { vm::Director::getInstance()->getTouchDispatcher().touchMoved(id, p); }
void HeadlessEngine::touchEnded(vm::Vec2 p, int id) { vm::Director::getInstance()->getTouchDispatcher().touchEnded(id, p); }

void HeadlessEngine::tap(vm::Vec2 p, int id) {
    touchBegan(p, id);
    step();
    touchEnded(p, id);
    step();
}

void HeadlessEngine::drag(vm::Vec2 from, vm::Vec2 to, int steps, int id) {
    touchBegan(from, id);
    step();
    for (int i = 1; i <= steps; ++i) {
        // Runs from 1/steps to exactly 1, so the last move already lies on the release point. The
        // default of 8 steps takes 10 frames in all.
        float t = float(i) / float(steps);
        touchMoved(from + (to - from) * t, id);
        step();
    }
    touchEnded(to, id);
    step();
}

vm::HeadlessRenderer& HeadlessEngine::renderer() {
    // The cast is unchecked and relies on the director running with the headless renderer.
    return *static_cast<vm::HeadlessRenderer*>(vm::Director::getInstance()->getRenderer());
}

}  // namespace testsupport
