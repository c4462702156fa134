// One headless frame of a busy classic screen: a full board, a drop that
// completes six lines, so the clearing wave runs with its particle bursts,
// the energy flight, the score count-up, praise and the fish all animating.
// The frames timed are the second after the drop, each on its own; the
// reported time is the median frame of all runs, with the 99th percentile,
// the worst frame and the renderer's counts beside it. The first clearing of
// a process also loads the pictures of the score popup, the bursts, the
// praise and the fish and parses the particle files; it runs untimed first,
// and its worst frame is reported on its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "bench/support/BenchWorld.h"
#include "bench/support/ClassicScreen.h"
#include "bench/support/Targets.h"
#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/scene/Director.h"

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

constexpr int kFramesTimed = 60;

// The value below which `fraction` of the sorted samples lie (nearest rank).
double percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const auto rank = static_cast<size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(rank, samples.size() - 1)];
}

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
    double quads = 0, drawCalls = 0;
    // One clearing: the time of each of its frames, or empty when it did not start.
    auto clearing = [&](const char*& error, bool count) {
        std::vector<double> run;
        if (!startSixLineClearing(world, error)) return run;
        for (int i = 0; i < kFramesTimed; ++i) {
            const auto t0 = Clock::now();
            vm::Director::getInstance()->mainLoop();
            run.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
            if (!count) continue;
            quads += renderer->quadCount();
            drawCalls += renderer->drawCallCount();
        }
        return run;
    };
    const char* error = nullptr;
    const std::vector<double> first = clearing(error, false);
    if (first.empty()) {
        state.SkipWithError(error);
        return;
    }
    std::vector<double> all;
    for (auto _ : state) {
        const std::vector<double> run = clearing(error, true);
        if (run.empty()) {
            state.SkipWithError(error);
            return;
        }
        all.insert(all.end(), run.begin(), run.end());
        state.SetIterationTime(percentile(run, 0.5));
    }
    state.counters["first_clearing_worst_us"] = percentile(first, 1.0) * 1e6;
    const auto frames = static_cast<double>(all.size());
    state.counters["median_us"] = percentile(all, 0.5) * 1e6;
    state.counters["p99_us"] = percentile(all, 0.99) * 1e6;
    state.counters["worst_frame_us"] = percentile(all, 1.0) * 1e6;
    if (renderer->recording) state.counters["quads"] = quads / frames;
    state.counters["draw_calls"] = drawCalls / frames;
    state.counters["worst_target_us"] = 300;
    reportTarget(state, "target_us", 70,
                 renderer->recording ? "<= 70 us median, no frame over 300 us (quads recorded)"
                                     : "<= 70 us median, no frame over 300 us");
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
