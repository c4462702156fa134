// One headless frame of a busy classic screen: a full board, a drop that
// completes six lines, so the clearing wave runs with its particle bursts,
// the energy flight, the score count-up, praise and the fish all animating.
// The frames timed are the second after the drop; the reported time is the
// mean frame, with the worst frame and the renderer's counts beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>

#include "bench/support/BenchWorld.h"
#include "bench/support/ClassicScreen.h"
#include "bench/support/Targets.h"
#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/scene/Director.h"

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

constexpr int kFramesTimed = 60;

void BM_BusyClassicFrameHeadless(benchmark::State& state) {
    BenchWorld world;
    if (!world.launchToMenu()) {
        state.SkipWithError("the main menu never came");
        return;
    }
    auto* renderer = dynamic_cast<vm::HeadlessRenderer*>(vm::Director::getInstance()->getRenderer());
    if (!renderer) {
        state.SkipWithError("no headless renderer");
        return;
    }
    renderer->recording = state.range(0) != 0;
    double worst = 0, quads = 0, drawCalls = 0, frames = 0;
    for (auto _ : state) {
        const char* error = nullptr;
        if (!startSixLineClearing(world, error)) {
            state.SkipWithError(error);
            return;
        }
        double sum = 0;
        for (int i = 0; i < kFramesTimed; ++i) {
            const auto t0 = Clock::now();
            vm::Director::getInstance()->mainLoop();
            const double s = std::chrono::duration<double>(Clock::now() - t0).count();
            sum += s;
            worst = std::max(worst, s);
            quads += renderer->quadCount();
            drawCalls += renderer->drawCallCount();
            frames += 1;
        }
        state.SetIterationTime(sum / kFramesTimed);
    }
    state.counters["worst_frame_us"] = worst * 1e6;
    if (renderer->recording) state.counters["quads"] = quads / frames;
    state.counters["draw_calls"] = drawCalls / frames;
    reportTarget(state, "target_us", 100, renderer->recording ? "<= 100 us per frame (quads recorded)"
                                                              : "<= 100 us per frame");
}
BENCHMARK(BM_BusyClassicFrameHeadless)
    ->ArgName("recording")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
