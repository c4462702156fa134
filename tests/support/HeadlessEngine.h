// Test support: a fresh headless engine per test with a stepped clock,
// touch injection in canvas coordinates, captured warnings and a private
// data folder for the key-value store. The framework-free parts (source
// folder, temporary folders, the engine set-up) are in HeadlessWorld.h.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "tests/support/HeadlessWorld.h"

namespace vm {
class Node;
class Scene;
}

namespace testsupport {

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& warnings() const { return warnings_; }
    const std::vector<std::string>& lines() const { return lines_; }
    size_t countContaining(const std::string& text) const;
private:
    std::vector<std::string> warnings_, lines_;
};

class HeadlessEngine : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the given node in a new scene (no transition) and one frame.
    vm::Scene* runInScene(vm::Node* content);
    void step(int frames = 1);
    // Steps frames until `seconds` of fixed-step time have passed.
    void stepSeconds(float seconds);
    void touchBegan(vm::Vec2 p, int id = 0);
    void touchMoved(vm::Vec2 p, int id = 0);
    void touchEnded(vm::Vec2 p, int id = 0);
    void tap(vm::Vec2 p, int id = 0);
    // Press at `from`, move in `steps` equal moves (one frame apart) to `to`, release.
    void drag(vm::Vec2 from, vm::Vec2 to, int steps = 8, int id = 0);
    vm::HeadlessRenderer& renderer();
    const std::string& dataDir() const { return data_.path(); }

    TempDir data_;
};

}  // namespace testsupport
