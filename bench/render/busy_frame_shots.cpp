// Writes screenshots of the busy classic frame (the six-line clearing of the
// rendered-frame benchmark) drawn for real by our renderer, so a change to
// the drawing path can be checked pixel for pixel against the pictures of
// an earlier build:
//   velmora_busy_frame_shots OUT_DIR      -> OUT_DIR/menu-NN.png, busy-NN.png
// The main menu 30 and 90 frames after it arrived; frames 1, 5, 10, 20, 30
// and 45 after the drop: the wave starting, the bursts at their thickest,
// the praise, and the bursts fading. The menu's fish swim differently from
// run to run (the loader thread ends when it ends), so each menu shot comes
// with menu-NN-direct.png: the same frame drawn again with every still
// layer drawn directly, to compare the still layers against.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchWorld.h"
#include "bench/support/ClassicScreen.h"
#include "engine/backend/gles2/Gles2Renderer.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string outDir = argv[1];
    std::string error;
    auto window = vm::desktop::SdlWindow::open(720, 1280, "velmora busy frame", error);
    auto renderer = window ? vm::Gles2Renderer::create(error) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "no window or renderer: %s\n", error.c_str());
        return 1;
    }
    int status = 0;
    {
        auto world = std::make_unique<bench::BenchWorld>();
        int w = 0, h = 0;
        window->drawableSize(w, h);
        vm::Director::getInstance()->setFrameSize(w, h);
        vm::Director::getInstance()->setRenderer(renderer.get());
        const char* failed = "the main menu never came";
        bool ready = world->launchToMenu();
        int menuFrame = 0;
        for (int shot : {30, 90}) {
            if (!ready) break;
            for (; menuFrame < shot; ++menuFrame) {
                vm::Director::getInstance()->mainLoop();
                window->swap();
            }
            int pw = 0, ph = 0;
            const std::vector<uint8_t> pixels = renderer->readPixels(pw, ph);
            char name[32];
            std::snprintf(name, sizeof name, "/menu-%02d.png", shot);
            if (!vm::writePng(outDir + name, pw, ph, pixels)) status = 1;
            std::printf("menu %2d: %d quads in %d draw calls, %.2f screens of pixels\n", shot, renderer->quadCount(),
                        renderer->drawCallCount(), double(renderer->coveredPixelCount()) / (double(pw) * double(ph)));
            // The same frame (no time passes) with the still layers drawn directly.
            std::vector<vm::Node*> still;
            std::vector<vm::Node*> open{vm::Director::getInstance()->getRunningScene()};
            while (!open.empty()) {
                vm::Node* n = open.back();
                open.pop_back();
                if (!n) continue;
                if (n->isStill()) still.push_back(n);
                for (vm::Node* c : n->getChildren()) open.push_back(c);
            }
            for (vm::Node* n : still) n->setStill(false);
            vm::Director::getInstance()->mainLoop(0.0f);
            window->swap();
            const std::vector<uint8_t> direct = renderer->readPixels(pw, ph);
            std::snprintf(name, sizeof name, "/menu-%02d-direct.png", shot);
            if (!vm::writePng(outDir + name, pw, ph, direct)) status = 1;
            for (vm::Node* n : still) n->setStill(true);
        }
        srand48(1);  // the tray dealt after the drop
        if (!ready || !bench::startSixLineClearing(*world, failed)) {
            std::fprintf(stderr, "%s\n", failed);
            return 1;
        }
        const std::vector<int> shots = {1, 5, 10, 20, 30, 45};
        int frame = 0;
        for (int shot : shots) {
            for (; frame < shot; ++frame) {
                vm::Director::getInstance()->mainLoop();
                window->swap();
            }
            int pw = 0, ph = 0;
            const std::vector<uint8_t> pixels = renderer->readPixels(pw, ph);
            char name[32];
            std::snprintf(name, sizeof name, "/busy-%02d.png", shot);
            if (!vm::writePng(outDir + name, pw, ph, pixels)) {
                std::fprintf(stderr, "could not write %s%s\n", outDir.c_str(), name);
                status = 1;
            }
            std::printf("frame %2d: %d quads in %d draw calls, %.2f screens of pixels\n", shot,
                        renderer->quadCount(), renderer->drawCallCount(),
                        double(renderer->coveredPixelCount()) / (double(pw) * double(ph)));
        }
        vm::Director::getInstance()->setRenderer(nullptr);
    }
    return status;
}
