// Test support: see HeadlessEngine.h.
#include "tests/support/HeadlessEngine.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioEngine.h"
#include "engine/base/AssetReport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"

namespace testsupport {

std::string sourceDir() {
    if (const char* s = std::getenv("VELMORA_SOURCE_DIR")) return s;
#ifdef VELMORA_SOURCE_DIR_DEFAULT
    return VELMORA_SOURCE_DIR_DEFAULT;
#else
    return std::filesystem::current_path().string();
#endif
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (char* p = mkdtemp(buf.data())) path_ = p;
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

LogCapture::LogCapture() {
    vm::setLogSink([this](vm::LogLevel level, const std::string& text) {
        lines_.push_back(text);
        if (level != vm::LogLevel::Info) warnings_.push_back(text);
    });
}

LogCapture::~LogCapture() { vm::setLogSink({}); }

size_t LogCapture::countContaining(const std::string& text) const {
    size_t n = 0;
    for (const auto& w : warnings_)
        if (w.find(text) != std::string::npos) ++n;
    return n;
}

void HeadlessEngine::SetUp() {
    vm::Director::destroyInstance();
    vm::Director* d = vm::Director::getInstance();
    d->setFrameSize(720, 1280);
    d->setDesignResolutionSize(720, 1280, vm::ResolutionPolicy::FixedWidth);
    d->setAnimationInterval(1.0 / 60.0);
    vm::FileUtils::instance().setResourceRoots({sourceDir() + "/assets/pack", sourceDir() + "/tests/data"});
    vm::FileUtils::instance().setSearchPaths({});
    vm::FileUtils::instance().setWritablePath(data_.path());
    vm::AudioEngine::install(nullptr);
    vm::AssetReport::instance().clear();
    vm::KeyValueStore::instance().open(data_.path());
}

void HeadlessEngine::TearDown() {
    vm::Director::destroyInstance();
    vm::AutoreleasePool::instance().drain();
    vm::KeyValueStore::instance().close();
}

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
        float t = float(i) / float(steps);
        touchMoved(from + (to - from) * t, id);
        step();
    }
    touchEnded(to, id);
    step();
}

vm::HeadlessRenderer& HeadlessEngine::renderer() {
    return *static_cast<vm::HeadlessRenderer*>(vm::Director::getInstance()->getRenderer());
}

}  // namespace testsupport
