// Test fixture: a headless engine whose asset search finds the animation
// fixtures, with a fresh animation registry per test.
#pragma once
#include <chrono>
#include <functional>
#include <thread>

#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/FileUtils.h"
#include "tests/support/HeadlessEngine.h"

namespace animtest {

class AnimEngine : public testsupport::HeadlessEngine {
protected:
    void SetUp() override {
        testsupport::HeadlessEngine::SetUp();
        vm::FileUtils::instance().setSearchPaths({"anim"});
        vm::ArmatureDataManager::destroyInstance();
    }
    void TearDown() override {
        vm::ArmatureDataManager::destroyInstance();
        testsupport::HeadlessEngine::TearDown();
    }

    // Steps frames until `done` holds. The loader is a real thread, so this
    // may take a few frames; the bound only stops a broken loader from
    // hanging the suite and is not a measure of speed.
    bool stepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 20000 && !done(); ++i) {
            step();
            if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
};

}  // namespace animtest
