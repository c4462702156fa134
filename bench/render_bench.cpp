// Real drawing, under Xvfb with Mesa's software rasteriser: one rendered
// frame of the busy classic screen at 720 x 1280 with its draw calls, and
// the 300-sprite scene drawn by our renderer and by SDL's SDL_Renderer;
// the ratio of the two is printed at the end of the run. Frames are timed
// up to and including the buffer swap, in wall time (the rasteriser works
// on threads of its own).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/render/SdlSpriteScene.h"
#include "bench/render/SpriteLayout.h"
#include "bench/support/BenchWorld.h"
#include "bench/support/ClassicScreen.h"
#include "bench/support/Targets.h"
#include "engine/backend/gles2/Gles2Renderer.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

constexpr int kFramesTimed = 60;
constexpr float kTurnPerFrame = 1.5f;

// Seconds per frame of the sprite scene: ours, SDL's batched and unbatched.
double gOursSpriteFrame = 0, gSdlSpriteFrame = 0, gSdlUnbatchedFrame = 0;

// Our window and renderer installed in the director of `world`.
struct OurDrawing {
    std::unique_ptr<vm::desktop::SdlWindow> window;
    std::unique_ptr<vm::Gles2Renderer> renderer;

    bool open(std::string& error) {
        window = vm::desktop::SdlWindow::open(720, 1280, "velmora bench", error);
        if (!window) return false;
        renderer = vm::Gles2Renderer::create(error);
        if (!renderer) return false;
        int w = 0, h = 0;
        window->drawableSize(w, h);
        vm::Director::getInstance()->setFrameSize(w, h);
        vm::Director::getInstance()->setRenderer(renderer.get());
        return true;
    }
    double frame() {
        const auto t0 = Clock::now();
        vm::Director::getInstance()->mainLoop();
        window->swap();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    }
    ~OurDrawing() {
        if (vm::Director::exists()) vm::Director::getInstance()->setRenderer(nullptr);
    }
};

void BM_BusyClassicFrameRendered(benchmark::State& state) {
    OurDrawing drawing;  // outlives the world, whose textures it uploaded
    auto world = std::make_unique<BenchWorld>();
    std::string error;
    if (!drawing.open(error)) {
        state.SkipWithError(("no window or renderer: " + error).c_str());
        return;
    }
    if (!world->launchToMenu()) {
        state.SkipWithError("the main menu never came");
        return;
    }
    double worst = 0, drawCalls = 0, maxDrawCalls = 0, frames = 0;
    for (auto _ : state) {
        const char* failed = nullptr;
        if (!startSixLineClearing(*world, failed)) {
            state.SkipWithError(failed);
            return;
        }
        double sum = 0;
        for (int i = 0; i < kFramesTimed; ++i) {
            const double s = drawing.frame();
            sum += s;
            worst = std::max(worst, s);
            const double calls = drawing.renderer->drawCallCount();
            drawCalls += calls;
            maxDrawCalls = std::max(maxDrawCalls, calls);
            frames += 1;
        }
        state.SetIterationTime(sum / kFramesTimed);
    }
    world.reset();
    state.counters["worst_frame_ms"] = worst * 1e3;
    state.counters["draw_calls"] = drawCalls / std::max(frames, 1.0);
    state.counters["max_draw_calls"] = maxDrawCalls;
    state.counters["target_draw_calls"] = 40;
    reportTarget(state, "target_ms", 8, "<= 8 ms and <= 40 draw calls per frame");
}
BENCHMARK(BM_BusyClassicFrameRendered)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// Our renderer and SDL_Renderer (batched, then unbatched) take turns, a
// block of frames each, so a busy machine slows all alike; each figure is
// the median block.
void BM_SpriteSceneOursAgainstSdlRenderer(benchmark::State& state) {
    constexpr int kRounds = 7, kFramesPerRound = 120;
    OurDrawing drawing;
    auto world = std::make_unique<BenchWorld>();
    std::string error;
    if (!drawing.open(error)) {
        state.SkipWithError(("no window or renderer: " + error).c_str());
        return;
    }
    const GlContextBookmark ours;
    vm::FileUtils::instance().setSearchPaths({"classiceffect"});
    const auto pictures = scenePictures();
    vm::Node* content = vm::Node::create();
    std::vector<vm::Sprite*> sprites;
    for (const SpritePlacement& p : sceneSprites()) {
        vm::Sprite* sprite = vm::Sprite::create(pictures[static_cast<size_t>(p.picture)]);
        if (!sprite) {
            state.SkipWithError("a block picture is missing");
            return;
        }
        sprite->setPosition(p.x, p.y);
        sprite->setRotation(p.rotation);
        content->addChild(sprite);
        sprites.push_back(sprite);
    }
    world->runInScene(content);
    auto sdl = SdlSpriteScene::open(sceneSprites(), pictures, true, error);
    auto unbatched = sdl ? SdlSpriteScene::open(sceneSprites(), pictures, false, error) : nullptr;
    if (!sdl || !unbatched) {
        state.SkipWithError(("no SDL_Renderer: " + error).c_str());
        return;
    }
    sdl->drawFrame(0);
    unbatched->drawFrame(0);
    ours.restore();
    drawing.frame();

    std::vector<double> ourRounds, sdlRounds, unbatchedRounds;
    for (auto _ : state) {
        ourRounds.clear();
        sdlRounds.clear();
        unbatchedRounds.clear();
        for (int round = 0; round < kRounds; ++round) {
            ours.restore();
            auto t0 = Clock::now();
            for (int f = 0; f < kFramesPerRound; ++f) {
                for (vm::Sprite* s : sprites) s->setRotation(s->getRotation() + kTurnPerFrame);
                drawing.frame();
            }
            ourRounds.push_back(std::chrono::duration<double>(Clock::now() - t0).count() / kFramesPerRound);
            t0 = Clock::now();
            for (int f = 0; f < kFramesPerRound; ++f) sdl->drawFrame(kTurnPerFrame);
            sdlRounds.push_back(std::chrono::duration<double>(Clock::now() - t0).count() / kFramesPerRound);
            t0 = Clock::now();
            for (int f = 0; f < kFramesPerRound; ++f) unbatched->drawFrame(kTurnPerFrame);
            unbatchedRounds.push_back(std::chrono::duration<double>(Clock::now() - t0).count() / kFramesPerRound);
        }
        std::sort(ourRounds.begin(), ourRounds.end());
        std::sort(sdlRounds.begin(), sdlRounds.end());
        std::sort(unbatchedRounds.begin(), unbatchedRounds.end());
        gOursSpriteFrame = ourRounds[kRounds / 2];
        gSdlSpriteFrame = sdlRounds[kRounds / 2];
        gSdlUnbatchedFrame = unbatchedRounds[kRounds / 2];
        state.SetIterationTime(gOursSpriteFrame);
    }
    ours.restore();
    state.counters["ours_ms"] = gOursSpriteFrame * 1e3;
    state.counters["sdl_renderer_ms"] = gSdlSpriteFrame * 1e3;
    state.counters["ratio"] = gSdlSpriteFrame / gOursSpriteFrame;
    state.counters["sdl_unbatched_ms"] = gSdlUnbatchedFrame * 1e3;
    state.counters["ratio_unbatched"] = gSdlUnbatchedFrame / gOursSpriteFrame;
    state.counters["draw_calls"] = drawing.renderer->drawCallCount();
    state.counters["sprites"] = kSceneSprites;
    state.SetLabel("target ratio >= 1.0 (aim 1.5); SDL driver " + sdl->driverName());
    unbatched.reset();
    sdl.reset();
    world.reset();
}
BENCHMARK(BM_SpriteSceneOursAgainstSdlRenderer)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gOursSpriteFrame > 0 && gSdlSpriteFrame > 0 && gSdlUnbatchedFrame > 0)
        std::printf("300-sprite scene per frame: ours %.3f ms; SDL_Renderer batched %.3f ms (ours %.2fx as fast), "
                    "unbatched %.3f ms (ours %.2fx as fast); target >= 1.0x, aim 1.5x\n",
                    gOursSpriteFrame * 1e3, gSdlSpriteFrame * 1e3, gSdlSpriteFrame / gOursSpriteFrame,
                    gSdlUnbatchedFrame * 1e3, gSdlUnbatchedFrame / gOursSpriteFrame);
    return 0;
}
