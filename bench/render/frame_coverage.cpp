// Where the pixels of a frame go: the busy classic frame and the main menu
// drawn headless (the counts are the GPU backend's), with the window pixels
// each picture covers as drawn and of those the ones drawn blending, in
// screens (a screen: every pixel of the window once).
//   velmora_frame_coverage [WxH]     (720x1280 when not given)
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/support/BenchWorld.h"
#include "bench/support/ClassicScreen.h"
#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/scene/Director.h"

namespace {

void report(const char* what) {
    auto* r = dynamic_cast<vm::HeadlessRenderer*>(vm::Director::getInstance()->getRenderer());
    if (!r) return;
    // The first question makes the renderer cull and batch the frame: the
    // time the GPU renderer spends on it every frame, before drawing.
    const auto start = std::chrono::steady_clock::now();
    r->drawCallCount();
    const double finishUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    const vm::FrameInfo& info = r->lastFrameInfo();
    const double screen = double(info.windowWidth) * double(info.windowHeight);
    struct Sum {
        double covered = 0, blended = 0;
        int quads = 0;
    };
    std::map<std::string, Sum> by;
    for (const vm::RecordedQuad& q : r->lastFrame()) {
        if (!q.drawn || q.stencil) continue;
        std::string name = q.textureName.empty() ? "(solid colour)" : q.textureName;
        if (q.throughTarget) name = "[in a still picture] " + name;
        // Frames of one sheet apart by their size.
        if (q.textureName.find(".png") != std::string::npos && q.textureName.rfind("elements", 0) == 0)
            name += " " + std::to_string(int(q.bounds.size.width + 0.5f)) + "x" + std::to_string(int(q.bounds.size.height + 0.5f));
        Sum& s = by[name];
        s.covered += q.pixels;
        s.blended += q.blendedPixels;
        ++s.quads;
    }
    std::printf("%s: %.3f screens covered, %.3f blended, %d draw calls, %d still pictures drawn again; culled and batched in %.0f us\n",
                what, double(r->coveredPixelCount()) / screen, double(r->blendedPixelCount()) / screen, r->drawCallCount(),
                r->targetsDrawn(), finishUs);
    for (const auto& [name, s] : by)
        if (s.covered / screen >= 0.002)
            std::printf("  %-34s %6.3f covered %6.3f blended  (%d quads)\n", name.c_str(), s.covered / screen,
                        s.blended / screen, s.quads);
}

}  // namespace

int main(int argc, char** argv) {
    int w = 720, h = 1280;
    if (argc > 1 && std::sscanf(argv[1], "%dx%d", &w, &h) != 2) {
        std::fprintf(stderr, "usage: %s [WxH]\n", argv[0]);
        return 2;
    }
    auto world = std::make_unique<bench::BenchWorld>();
    vm::Director::getInstance()->setFrameSize(w, h);
    if (!world->launchToMenu()) {
        std::fprintf(stderr, "the main menu never came\n");
        return 1;
    }
    world->step(60);
    report("main menu");
    const char* failed = "";
    if (!bench::startSixLineClearing(*world, failed)) {
        std::fprintf(stderr, "%s\n", failed);
        return 1;
    }
    for (int frame : {1, 10, 30, 45}) {
        static int at = 0;
        world->step(frame - at);
        at = frame;
        const std::string what = "busy classic frame " + std::to_string(frame);
        report(what.c_str());
    }
    return 0;
}
