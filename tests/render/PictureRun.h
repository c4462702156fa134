// The harness of the picture tests: the game launched once in a real window
// (as the desktop launcher does, in this process with libvelmora.so) and
// driven by a script of steps from the frame observer, with its pictures
// kept under VELMORA_SCREENSHOT_DIR when that is set.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace vm {
class Node;
}  // namespace vm

namespace picturerun {

// One step of a script: waits for `ready`, then `settle` frames more, then
// acts once.
struct Step {
    std::string what;
    std::function<bool()> ready;
    std::function<void()> act;
    int settle = 0;
};

// A fresh folder under /tmp named from `prefix` ("" if none could be made).
std::string makeTempDir(const std::string& prefix);
// Where pictures go: VELMORA_SCREENSHOT_DIR when set, else `fallback`; made.
std::string screenshotDir(const std::string& fallback);

struct Launch {
    int width, height;
    const char* lang;  // nullptr: the launcher's own choice
    std::string dataDir;
    int frames;
};
// Runs the game with the script, ending it after the last step like a closed
// window; false when there is no window or drawing context (nothing ran).
// A run that fails or stops short of the script's end fails the test.
bool run(std::vector<Step> script, const Launch& launch);
// The same with more launcher options (--scores URL).
bool run(std::vector<Step> script, const Launch& launch, const std::vector<std::string>& extraArgs);

// The back key (Escape) pressed and released, as the window's events.
void pushEscape();

void save(const std::string& path);

// The running scene's screen (its first child), null during a transition.
vm::Node* screenNode();
// The node named `name` at or under `root`, depth first; null if none.
vm::Node* named(vm::Node* root, const std::string& name);
// A finger's tap on the middle of `node`, through the touch dispatcher;
// false for a null node.
bool tap(vm::Node* node);
// The picture at `path`, empty when it cannot be read.
vm::DecodedImage loadPicture(const std::string& path);

}  // namespace picturerun
