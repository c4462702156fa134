// Test support: a fresh headless engine per test with a stepped clock,
// touch injection in canvas coordinates, captured warnings and a private
// data folder for the key-value store.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"

namespace vm {
class Node;
class Scene;
}

namespace testsupport {

// Folder holding the repository (set by CTest; falls back to the build-time path).
std::string sourceDir();

// A temporary folder removed when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
private:
    std::string path_;
};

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
