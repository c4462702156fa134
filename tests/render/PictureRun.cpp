/*
 * Runs the whole game inside the test's process and steers it from a frame observer. The
 * launcher's entry call blocks until the game ends, so the script advances only from within
 * frames: a step's condition is typically a lookup in the live node tree, and its action a tap, a
 * key event or a screenshot. Progress lives in locals of the run, which judges the outcome from
 * them once the launcher returns.
 */
#include "tests/render/PictureRun.h"

#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/base/FileUtils.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "host/library/DesktopEntry.h"
#include "tests/engine/backend/GraphicsDrivers.h"

namespace picturerun {

std::string makeTempDir(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    // mkdtemp rewrites the X's in place, so it needs a writable buffer; the result points into
    // `pattern` and is copied out on return.
    const char* made = mkdtemp(pattern.data());
    return made ? made : "";
}

std::string screenshotDir(const std::string& fallback) {
    const char* keep = std::getenv("VELMORA_SCREENSHOT_DIR");
    // A variable set to an empty string counts as unset.
    std::string dir = keep && *keep ? keep : fallback;
    std::filesystem::create_directories(dir);
    return dir;
}

bool run(std::vector<Step> script, const Launch& launch) { return run(std::move(script), launch, {}); }

bool run(std::vector<Step> script, const Launch& launch, const std::vector<std::string>& extraArgs) {
    size_t next = 0;
    int waited = 0;
    vm::Director* director = vm::Director::getInstance();
    // At most one step acts per frame. The lambda refers to this call's locals, so it is valid
    // only until run returns.
    director->addFrameObserver([&](uint64_t frame) {
        if (frame == 0) backendtest::pinGraphicsDrivers();
        if (next >= script.size()) return;
        Step& s = script[next];
        if (!s.ready()) return;
        // Counts only frames on which the step is ready: with settle 2, two such frames pass and
        // the third acts.
        if (waited++ < s.settle) return;
        waited = 0;
        if (s.act) s.act();
        if (++next == script.size()) director->end();  // leaves like a closed window
    });
    std::vector<std::string> args = {"velmora", "--seed", "1", "--mute"};
    if (launch.lang) args.insert(args.end(), {"--lang", launch.lang});
    args.insert(args.end(), {"--size", std::to_string(launch.width) + "x" + std::to_string(launch.height), "--data-dir",
                             launch.dataDir, "--frames", std::to_string(launch.frames)});
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    // These pointers go into the strings of `args`, which must not change from here on.
    for (auto& a : args) argv.push_back(a.data());
    const int code = velmora_desktop_main(int(argv.size()), argv.data());
    // Exit code 1 before any step has acted is taken as no window; after a step it fails the check
    // below.
    if (code == 1 && next == 0) return false;
    EXPECT_EQ(code, 0);
    EXPECT_EQ(next, script.size()) << "stuck at: " << (next < script.size() ? script[next].what : "");
    return true;
}

void pushEscape() {
    // The press must be queued before the release; SDL copies each event, so the local may go.
    for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = SDLK_ESCAPE;
        e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
}

void save(const std::string& path) { vm::Director::getInstance()->saveScreenshot(path, nullptr); }

vm::DecodedImage loadPicture(const std::string& path) {
    auto bytes = vm::FileUtils::readFileAtPath(path);
    std::string error;
    auto img = bytes ? vm::decodeImage(bytes->data(), bytes->size(), error) : std::nullopt;
    return img ? *img : vm::DecodedImage{};
}

vm::Node* screenNode() {
    vm::Scene* scene = vm::Director::getInstance()->getRunningScene();
    return scene && !scene->getChildren().empty() && !vm::Director::getInstance()->isInTransition()
               ? scene->getChildren().front()
               : nullptr;
}

vm::Node* named(vm::Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (vm::Node* child : root->getChildren())
        if (vm::Node* found = named(child, name)) return found;
    return nullptr;
}

bool tap(vm::Node* node) {
    if (!node) return false;
    const vm::Size s = node->getContentSize();
    const vm::Vec2 at = node->convertToWorldSpace(vm::Vec2(s.width / 2, s.height / 2));
    vm::TouchDispatcher& touches = vm::Director::getInstance()->getTouchDispatcher();
    // Both calls use the same touch id, so they make one touch, with no frame between them.
    touches.touchBegan(5, at);
    touches.touchEnded(5, at);
    return true;
}

}  // namespace picturerun
