// FlowFixture: the whole game launched headless, from the loading screen to
// the menu, for the tests that walk its screens.
#pragma once
#include <chrono>
#include <thread>

#include "core/GameApplication.h"
#include "engine/scene/Scene.h"
#include "screens/MosaroLoadingLayer.h"
#include "screens/MosaroMainMenuLayer.h"
#include "tests/screens/ScreenFixture.h"

namespace screentest {

class FlowFixture : public ScreenFixture {
protected:
    // The one layer of the settled running scene.
    vm::Node* screen() {
        vm::Scene* scene = settledScene();
        return scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
    }
    // Steps until the loading screen hands over, then once more. The
    // animation data is parsed on the loader thread, so the frames wait for
    // it in real time too (the bound only ends a hung loader).
    void waitForLoading() {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!MosaroLoadingLayer::bChangeLayer && std::chrono::steady_clock::now() < giveUp) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        step();
    }
    MosaroMainMenuLayer* launchToMenu() {
        velmoraNativeStart()->applicationDidFinishLaunching();
        waitForLoading();
        return dynamic_cast<MosaroMainMenuLayer*>(screen());
    }
};

}  // namespace screentest
