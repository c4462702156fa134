// ScreenFixture: a headless engine with the screens' test layouts first in
// the asset roots, the game's global state back at its launch values, and
// every host call and sound recorded.
#pragma once
#include "screens/StorePage.h"
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameLayerHooks.h"
#include "core/MosaroGameManager.h"
#include "core/platform/MosaroGlobalPlatform.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/audio/NullAudio.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/base/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutActions.h"
#include "engine/ui/Widget.h"
#include "screens/MosaroLoadingLayer.h"
#include "tests/support/HeadlessEngine.h"

namespace screentest {

inline constexpr const char* kStorePage = "https://store.velmora.test/app";

inline void resetGameState() {
    MosaroGameManager::clearRecordsInMemory();
    MosaroGameManager::eCurGameMode = 0;
    MosaroGameManager::SoundOn = true;
    MosaroGameManager::MusicOn = true;
    MosaroGameManager::TotalScore = 0;
    MosaroGameManager::bNewRecord = false;
    MosaroGameManager::bBombLayer = false;
    MosaroGameManager::bInEEA = false;
    MosaroGameManager::bReceiveInterstitialAds = false;
    MosaroLoadingLayer::resetProgressFlags();
}

// A host that does nothing (the calls are still seen by the call observers),
// so no browser or dialog is started by a test.
struct QuietHost : HostServices {
    void playAd(bool) override {}
    int isZh() override { return 0; }
    void showLeaderboards() override {}
    void reportScore(const std::string&, int) override {}
    void prepareFullAd() override {}
    void showFullAd() override {}
    void openURL(const std::string&) override {}
    void changeConsentState() override {}
};

class ScreenFixture : public testsupport::HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        // A build with a store page: the rate buttons and the prompt are there.
        screens::storepage::setAddress(kStorePage);
        const std::string src = testsupport::sourceDir();
        vm::FileUtils::instance().setResourceRoots(
            {src + "/tests/screens/data", src + "/assets/pack", src + "/tests/data"});
        resetGameState();
        MosaroGlobalPlatform::setHost(std::make_unique<QuietHost>());
        observer_ = MosaroGlobalPlatform::addCallObserver([this](const HostCall& c) { hostCalls.push_back(c); });
    }
    void TearDown() override {
        screens::storepage::setAddress("");
        MosaroGlobalPlatform::removeCallObserver(observer_);
        MosaroGlobalPlatform::setHost(nullptr);
        vm::Director::destroyInstance();
        vm::LayoutActions::instance().releaseAll();
        vm::ArmatureDataManager::destroyInstance();
        vm::SpriteFrameCache::instance().removeAll();
        HeadlessEngine::TearDown();
    }

    vm::NullAudio& audio() { return *vm::activeNullAudio(); }
    int effectsPlayed(const std::string& name) {
        auto played = audio().playedEffects();
        return int(std::count(played.begin(), played.end(), name));
    }
    int hostCallCount(const std::string& op) const {
        return int(std::count_if(hostCalls.begin(), hostCalls.end(), [&](const HostCall& c) { return c.op == op; }));
    }

    // The scene on screen once any fade has finished.
    vm::Scene* settledScene() {
        for (int i = 0; i < 120 && (vm::Director::getInstance()->isInTransition() ||
                                    vm::Director::getInstance()->getNextScene());
             ++i)
            step();
        return vm::Director::getInstance()->getRunningScene();
    }
    // Whether the running scene stays the same over half a second.
    bool sceneUnchanged() {
        vm::Scene* before = vm::Director::getInstance()->getRunningScene();
        step(30);
        return vm::Director::getInstance()->getRunningScene() == before &&
               !vm::Director::getInstance()->getNextScene();
    }
    template <class T>
    T* screenOf(vm::Scene* scene) {
        if (!scene) return nullptr;
        for (vm::Node* child : scene->getChildren())
            if (T* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }
    bool isFading() const {
        return dynamic_cast<vm::TransitionFade*>(vm::Director::getInstance()->getNextScene()) ||
               dynamic_cast<vm::TransitionFade*>(vm::Director::getInstance()->getRunningScene());
    }

    // Presses the button named `name` under `root` with a real tap at its centre.
    void tapButton(vm::Widget* root, const std::string& name) {
        vm::Button* button = root ? root->findByName<vm::Button>(name) : nullptr;
        ASSERT_NE(button, nullptr) << name;
        tap(button->convertToWorldSpaceAR(vm::Vec2()));
    }

    // Calls every handler with each phase but "ended". (Handlers go through
    // std::function: a loop over raw member pointers trips g++ 12's
    // undefined-behaviour checker.)
    template <class T>
    void pressWithoutEnding(T* target, const std::vector<std::function<void(T*, vm::Ref*, int)>>& handlers) {
        for (const auto& handler : handlers)
            for (int phase : {vm::touchphase::kBegan, vm::touchphase::kMoved, vm::touchphase::kCancelled})
                handler(target, nullptr, phase);
    }

    std::vector<HostCall> hostCalls;

private:
    int observer_ = -1;
};

// A dialog owner that only records what the dialogs ask of it.
struct RecordingOwner : IDialogOwner {
    void restart() override { calls.push_back("restart"); }
    void onPauseDialogClosed() override { calls.push_back("closed"); }
    std::vector<std::string> calls;
};

}  // namespace screentest
