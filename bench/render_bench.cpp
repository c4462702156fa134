// Real drawing, under Xvfb with Mesa's software rasteriser: one rendered
// frame of the busy classic screen and one of the main menu at 720 x 1280
// with their draw calls and the pixels they cover and blend, against the
// floor of one full-screen picture drawn in one call in the same run; and
// the 300-sprite scene drawn by our renderer and by SDL's SDL_Renderer, both
// filtering linearly. Frames are timed up to and
// including the buffer swap, in wall time (the rasteriser works on threads
// of its own), from a start where the GL has finished the set-up frames.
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
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

constexpr int kFramesTimed = 60;
constexpr float kTurnPerFrame = 1.5f;
constexpr int kCanvasWidth = 720, kCanvasHeight = 1280;

// The targets.
constexpr double kTargetDrawCalls = 40;
constexpr double kTargetFloorRatio = 1.8;    // busy frame against one full-screen picture
constexpr double kTargetScreens = 1.5;       // pixels covered, in screens
constexpr double kTargetBlended = 0.8;       // of those, drawn blending
constexpr double kTargetMenuScreens = 1.3;   // the menu frame's pixels covered
constexpr double kTargetSpriteRatio = 1.0;   // SDL_Renderer's frame time over ours: at least even

// Figures for the summary printed at the end.
double gBusyMedian = 0, gBusyP99 = 0, gFloorMedian = 0, gScreens = 0, gBlended = 0, gDrawCalls = 0;
double gMenuMedian = 0, gMenuFloor = 0, gMenuScreens = 0, gMenuBlended = 0, gMenuDrawCalls = 0;
// Seconds per frame of the sprite scene: ours, SDL's batched and unbatched.
double gOursSpriteFrame = 0, gSdlSpriteFrame = 0, gSdlUnbatchedFrame = 0;

double percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const auto last = double(samples.size() - 1);
    return samples[size_t(std::min(last, p * last + 0.5))];
}

// Our window and renderer installed in the director of `world`.
struct OurDrawing {
    std::unique_ptr<vm::desktop::SdlWindow> window;
    std::unique_ptr<vm::Gles2Renderer> renderer;

    bool open(std::string& error) {
        window = vm::desktop::SdlWindow::open(kCanvasWidth, kCanvasHeight, "velmora bench", error);
        if (!window) return false;
        renderer = vm::Gles2Renderer::create(error);
        if (!renderer) return false;
        int w = 0, h = 0;
        window->drawableSize(w, h);
        vm::Director::getInstance()->setFrameSize(w, h);
        vm::Director::getInstance()->setRenderer(renderer.get());
        return true;
    }
    // The frames drawn so far are finished and shown: timing starts clean.
    void settle() {
        renderer->finishGpuWork();
        window->swap();
        renderer->finishGpuWork();
    }
    double frame() {
        const auto t0 = Clock::now();
        vm::Director::getInstance()->mainLoop();
        window->swap();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    }
    // The floor: one full-screen picture, one draw call, then the swap.
    double pictureFrame(const vm::Texture* picture) {
        const auto t0 = Clock::now();
        vm::FrameInfo info;
        info.canvasSize = vm::Size(kCanvasWidth, kCanvasHeight);
        window->drawableSize(info.windowWidth, info.windowHeight);
        renderer->beginFrame(info);
        vm::QuadCommand q;
        q.texture = picture;
        const float xs[4] = {0, kCanvasWidth, 0, kCanvasWidth}, ys[4] = {0, 0, kCanvasHeight, kCanvasHeight};
        const float us[4] = {0, 1, 0, 1}, vs[4] = {1, 1, 0, 0};
        for (int i = 0; i < 4; ++i) q.corners[i] = vm::Vertex{xs[i], ys[i], us[i], vs[i], vm::Color4B{}};
        renderer->drawQuad(q);
        renderer->endFrame();
        window->swap();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    }
    ~OurDrawing() {
        if (vm::Director::exists()) vm::Director::getInstance()->setRenderer(nullptr);
    }
};

// Opens `drawing`, brings `world` to the main menu and returns the
// full-screen floor picture, retained; null (the benchmark skipped with the
// reason) when any of them fails.
vm::Texture* startOnTheMenu(benchmark::State& state, OurDrawing& drawing, BenchWorld& world) {
    std::string error;
    if (!drawing.open(error)) {
        state.SkipWithError(("no window or renderer: " + error).c_str());
        return nullptr;
    }
    if (!world.launchToMenu()) {
        state.SkipWithError("the main menu never came");
        return nullptr;
    }
    vm::Texture* picture = vm::TextureCache::instance().addImage("KS_ground.jpg");
    if (!picture) {
        state.SkipWithError("the full-screen picture is missing");
        return nullptr;
    }
    picture->retain();
    return picture;
}

// Busy frames and floor frames alternate one by one, so a busy machine
// slows both alike; medians and the 99th percentile over every frame.
void BM_BusyClassicFrameRendered(benchmark::State& state) {
    OurDrawing drawing;  // outlives the world, whose textures it uploaded
    auto world = std::make_unique<BenchWorld>();
    vm::Texture* picture = startOnTheMenu(state, drawing, *world);
    if (!picture) return;
    std::vector<double> busy, floor;
    double drawCalls = 0, maxDrawCalls = 0, screens = 0, blended = 0;
    int frames = 0, w = 0, h = 0;
    drawing.window->drawableSize(w, h);
    for (auto _ : state) {
        const char* failed = nullptr;
        if (!startSixLineClearing(*world, failed)) {
            state.SkipWithError(failed);
            picture->release();
            return;
        }
        drawing.pictureFrame(picture);  // uploaded before timing
        drawing.settle();
        std::vector<double> iteration;
        for (int i = 0; i < kFramesTimed; ++i) {
            iteration.push_back(drawing.frame());
            const double calls = drawing.renderer->drawCallCount();
            drawCalls += calls;
            maxDrawCalls = std::max(maxDrawCalls, calls);
            screens += double(drawing.renderer->coveredPixelCount()) / (double(w) * double(h));
            blended += double(drawing.renderer->blendedPixelCount()) / (double(w) * double(h));
            ++frames;
            floor.push_back(drawing.pictureFrame(picture));
        }
        busy.insert(busy.end(), iteration.begin(), iteration.end());
        state.SetIterationTime(percentile(iteration, 0.5));
    }
    picture->release();
    world.reset();
    gBusyMedian = percentile(busy, 0.5);
    gBusyP99 = percentile(busy, 0.99);
    gFloorMedian = percentile(floor, 0.5);
    gDrawCalls = drawCalls / std::max(frames, 1);
    gScreens = screens / std::max(frames, 1);
    gBlended = blended / std::max(frames, 1);
    state.counters["median_ms"] = gBusyMedian * 1e3;
    state.counters["p99_ms"] = gBusyP99 * 1e3;
    state.counters["floor_ms"] = gFloorMedian * 1e3;
    state.counters["floor_ratio"] = gBusyMedian / gFloorMedian;
    state.counters["target_floor_ratio"] = kTargetFloorRatio;
    state.counters["screens"] = gScreens;
    state.counters["target_screens"] = kTargetScreens;
    state.counters["blended_screens"] = gBlended;
    state.counters["target_blended_screens"] = kTargetBlended;
    state.counters["draw_calls"] = gDrawCalls;
    state.counters["max_draw_calls"] = maxDrawCalls;
    state.counters["target_draw_calls"] = kTargetDrawCalls;
    state.SetLabel("target median <= 1.8 x one full-screen picture, <= 1.5 screens of pixels covered, "
                   "<= 0.8 blended, <= 40 draw calls");
}
BENCHMARK(BM_BusyClassicFrameRendered)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The main menu, settled (its entrance over, the fish swimming), frames
// alternating with the floor as above.
void BM_MenuFrameRendered(benchmark::State& state) {
    constexpr int kMenuFrames = 120;
    OurDrawing drawing;
    auto world = std::make_unique<BenchWorld>();
    vm::Texture* picture = startOnTheMenu(state, drawing, *world);
    if (!picture) return;
    for (int i = 0; i < 60; ++i) drawing.frame();
    drawing.pictureFrame(picture);
    drawing.settle();
    int w = 0, h = 0;
    drawing.window->drawableSize(w, h);
    std::vector<double> menu, floor;
    double screens = 0, blended = 0, calls = 0;
    for (auto _ : state) {
        std::vector<double> iteration;
        for (int i = 0; i < kMenuFrames; ++i) {
            iteration.push_back(drawing.frame());
            screens += double(drawing.renderer->coveredPixelCount()) / (double(w) * double(h));
            blended += double(drawing.renderer->blendedPixelCount()) / (double(w) * double(h));
            calls += drawing.renderer->drawCallCount();
            floor.push_back(drawing.pictureFrame(picture));
        }
        menu.insert(menu.end(), iteration.begin(), iteration.end());
        state.SetIterationTime(percentile(iteration, 0.5));
    }
    picture->release();
    world.reset();
    const double frames = std::max<double>(1, double(menu.size()));
    gMenuMedian = percentile(menu, 0.5);
    gMenuFloor = percentile(floor, 0.5);
    gMenuScreens = screens / frames;
    gMenuBlended = blended / frames;
    gMenuDrawCalls = calls / frames;
    state.counters["median_ms"] = gMenuMedian * 1e3;
    state.counters["floor_ms"] = gMenuFloor * 1e3;
    state.counters["floor_ratio"] = gMenuMedian / gMenuFloor;
    state.counters["screens"] = gMenuScreens;
    state.counters["target_screens"] = kTargetMenuScreens;
    state.counters["blended_screens"] = gMenuBlended;
    state.counters["draw_calls"] = gMenuDrawCalls;
    state.SetLabel("target <= 1.3 screens of pixels covered");
}
BENCHMARK(BM_MenuFrameRendered)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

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
    drawing.settle();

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
    state.counters["target_ratio"] = kTargetSpriteRatio;
    state.SetLabel("target ratio >= 1.0 (at least even), both filtering linearly; SDL driver " + sdl->driverName());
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
    if (gBusyMedian > 0 && gFloorMedian > 0)
        std::printf("busy classic frame: median %.2f ms, p99 %.2f ms; one full-screen picture %.2f ms; "
                    "ratio %.2f (target <= %.1f); %.2f screens of pixels covered (target <= %.1f), "
                    "%.2f blended (target <= %.1f); %.1f draw calls (target <= %.0f)\n",
                    gBusyMedian * 1e3, gBusyP99 * 1e3, gFloorMedian * 1e3, gBusyMedian / gFloorMedian,
                    kTargetFloorRatio, gScreens, kTargetScreens, gBlended, kTargetBlended, gDrawCalls,
                    kTargetDrawCalls);
    if (gMenuMedian > 0 && gMenuFloor > 0)
        std::printf("main menu frame: median %.2f ms; one full-screen picture %.2f ms; ratio %.2f; "
                    "%.2f screens of pixels covered (target <= %.1f), %.2f blended; %.1f draw calls\n",
                    gMenuMedian * 1e3, gMenuFloor * 1e3, gMenuMedian / gMenuFloor, gMenuScreens,
                    kTargetMenuScreens, gMenuBlended, gMenuDrawCalls);
    if (gOursSpriteFrame > 0 && gSdlSpriteFrame > 0 && gSdlUnbatchedFrame > 0)
        std::printf("300-sprite scene per frame, both linear: ours %.3f ms; SDL_Renderer batched %.3f ms "
                    "(ours %.2fx as fast, target >= %.1fx: at least even), unbatched %.3f ms (ours %.2fx as fast)\n",
                    gOursSpriteFrame * 1e3, gSdlSpriteFrame * 1e3, gSdlSpriteFrame / gOursSpriteFrame,
                    kTargetSpriteRatio, gSdlUnbatchedFrame * 1e3, gSdlUnbatchedFrame / gOursSpriteFrame);
    return 0;
}
