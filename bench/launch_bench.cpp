// Launch to the first interactive frame of the main menu, headless, in wall
// time: the store opened, the launch handler (records, shape tables, the
// loading screen), the loading frames with the animation data parsed on the
// loader thread, and the first frame the menu is the running screen. Every
// round starts from an engine with nothing loaded; the first round of the
// process is also the coldest for the file cache, so it is reported apart.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/support/BenchWorld.h"
#include "bench/support/PeakMemory.h"
#include "bench/support/Targets.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "screens/MosaroMainMenuLayer.h"

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

bool menuIsRunning() {
    vm::Scene* scene = vm::Director::getInstance()->getRunningScene();
    if (!scene) return false;
    for (vm::Node* child : scene->getChildren())
        if (dynamic_cast<MosaroMainMenuLayer*>(child)) return true;
    return false;
}

void BM_LaunchToMenuHeadless(benchmark::State& state) {
    double first = -1;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto world = std::make_unique<BenchWorld>();
        const bool reached = world->launchToMenu() && menuIsRunning();
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        if (!reached) {
            state.SkipWithError("the main menu never came");
            return;
        }
        if (first < 0) first = seconds;
        state.SetIterationTime(seconds);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["first_launch_ms"] = first * 1e3;
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
    reportTarget(state, "target_ms", 150, "<= 150 ms wall time");
}
BENCHMARK(BM_LaunchToMenuHeadless)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
