// BenchWorld: see BenchWorld.h.
#include "bench/support/BenchWorld.h"

#include <stdlib.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "core/GameApplication.h"
#include "core/MosaroGameManager.h"
#include "core/platform/DesktopHost.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AssetReport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/LayoutActions.h"
#include "screens/MosaroLoadingLayer.h"

namespace bench {

std::string sourceDir() {
    if (const char* s = std::getenv("VELMORA_SOURCE_DIR")) return s;
    return VELMORA_BENCH_SOURCE_DIR;
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (char* p = mkdtemp(buf.data())) path_ = p;
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

BenchWorld::BenchWorld() {
    // Missing pictures or sounds would flood the figures with log lines.
    vm::setLogSink([](vm::LogLevel, const std::string&) {});
    vm::Director::destroyInstance();
    vm::Director* d = vm::Director::getInstance();
    d->setFrameSize(720, 1280);
    d->setDesignResolutionSize(720, 1280, vm::ResolutionPolicy::FixedWidth);
    d->setAnimationInterval(1.0 / 60.0);
    vm::FileUtils::instance().setResourceRoots({sourceDir() + "/assets/pack"});
    vm::FileUtils::instance().setSearchPaths({});
    vm::FileUtils::instance().setWritablePath(data_.path());
    vm::AudioEngine::install(nullptr);
    vm::AssetReport::instance().clear();
    vm::KeyValueStore::instance().open(data_.path());
    DesktopHost::install(false);
    MosaroGameManager::clearRecordsInMemory();
    MosaroGameManager::eCurGameMode = 0;
    MosaroGameManager::bReceiveInterstitialAds = false;
    MosaroLoadingLayer::resetProgressFlags();
}

BenchWorld::~BenchWorld() {
    vm::Director::destroyInstance();
    vm::LayoutActions::instance().releaseAll();
    vm::ArmatureDataManager::destroyInstance();
    vm::SpriteFrameCache::instance().removeAll();
    vm::TextureCache::instance().removeAll();
    vm::AutoreleasePool::instance().drain();
    vm::KeyValueStore::instance().close();
    MosaroGameManager::clearRecordsInMemory();
    MosaroLoadingLayer::resetProgressFlags();
    vm::setLogSink({});
}

bool BenchWorld::launchToMenu() {
    velmoraNativeStart()->applicationDidFinishLaunching();
    // The animation data is parsed on the loader thread; frames keep coming
    // while it works, as in the headless launcher. The bound only ends a hung
    // loader.
    for (long i = 0; i < 10'000'000 && !MosaroLoadingLayer::bChangeLayer; ++i) {
        step();
        if (i > 1000) std::this_thread::yield();
    }
    if (!MosaroLoadingLayer::bChangeLayer) return false;
    // The menu replaces the loading screen in the next frame.
    step();
    return true;
}

vm::Scene* BenchWorld::runInScene(vm::Node* content) {
    vm::Scene* s = vm::Scene::create();
    if (content) s->addChild(content);
    vm::Director* d = vm::Director::getInstance();
    if (d->getRunningScene()) d->replaceScene(s);
    else d->runWithScene(s);
    step();
    return s;
}

void BenchWorld::step(int frames) { vm::Director::getInstance()->stepFrames(frames); }

void BenchWorld::touchBegan(vm::Vec2 p) { vm::Director::getInstance()->getTouchDispatcher().touchBegan(0, p); }
void BenchWorld::touchMoved(vm::Vec2 p) { vm::Director::getInstance()->getTouchDispatcher().touchMoved(0, p); }
void BenchWorld::touchEnded(vm::Vec2 p) { vm::Director::getInstance()->getTouchDispatcher().touchEnded(0, p); }

}  // namespace bench
