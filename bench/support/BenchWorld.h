// BenchWorld: the headless engine as the benchmarks use it: the launcher's
// canvas (720 x 1280 at 60 frames a second on the stepped clock), silent
// audio, the game's own asset pack, and a private data folder for the
// key-value store, set up as the tests set up theirs (tests/support). One
// world at a time; its destructor takes the engine back to the state before
// it, so a benchmark can make a fresh one.
#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "tests/support/HeadlessWorld.h"

namespace vm {
class Node;
class Scene;
}  // namespace vm

namespace bench {

// The repository (VELMORA_SOURCE_DIR, else the path it was built from).
using testsupport::sourceDir;
using testsupport::TempDir;

class BenchWorld {
public:
    BenchWorld();
    ~BenchWorld();
    BenchWorld(const BenchWorld&) = delete;
    BenchWorld& operator=(const BenchWorld&) = delete;

    // The launch handler, then frames until the main menu is the running
    // screen (the loader thread is waited for in real time, as the headless
    // launcher does). False when the menu never came.
    bool launchToMenu();
    // Shows `content` alone in a new scene and runs one frame.
    vm::Scene* runInScene(vm::Node* content);

    void step(int frames = 1);
    void touchBegan(vm::Vec2 p);
    void touchMoved(vm::Vec2 p);
    void touchEnded(vm::Vec2 p);

    const std::string& dataDir() const { return data_.path(); }

private:
    TempDir data_;
};

}  // namespace bench
