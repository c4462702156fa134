// BenchWorld: see BenchWorld.h.
#include "bench/support/BenchWorld.h"

#include <thread>

#include "core/GameApplication.h"
#include "core/MosaroGameManager.h"
#include "core/platform/DesktopHost.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LayoutActions.h"
#include "screens/MosaroLoadingLayer.h"

namespace bench {

BenchWorld::BenchWorld() {
    // Missing pictures or sounds would flood the figures with log lines.
    vm::setLogSink([](vm::LogLevel, const std::string&) {});
    testsupport::startHeadlessEngine({sourceDir() + "/assets/pack"}, data_.path());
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
    testsupport::stopHeadlessEngine();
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
