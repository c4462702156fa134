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
#include "bench/support/Positions.h"
#include "bench/support/Targets.h"
#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/scene/Director.h"
#include "modes/MosaroComboLayer.h"
#include "square/MosaroGameElement.h"

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

constexpr int kFramesTimed = 60;

// Every cell but the top left 3 x 3, which the 3 x 3 piece completes:
// rows 0-2 and columns 0-2 at once.
sq::SquareBoard fullBoardWithCorner() {
    sq::SquareBoard board;
    board.filled = sq::BoardMask::all();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) board.filled.reset(sq::cellBit(r, c));
    return board;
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
    double worst = 0, quads = 0, drawCalls = 0, frames = 0;
    for (auto _ : state) {
        // The screen of the last round saves its game as it leaves; it must
        // be gone before the next position is stored.
        world.runInScene(nullptr);
        storeClassicGame(fullBoardWithCorner(), 1000, {STrayPair{8, 0}, STrayPair{2, 0}, STrayPair{7, 0}});
        MosaroComboLayer* layer = openClassicScreen(world);
        if (!layer || layer->pendingNodes.size() != 3) {
            state.SkipWithError("the classic screen did not open with its tray");
            return;
        }
        dropPiece(world, layer, 0, 0, 2);
        const MosaroGameElement* corner = layer->board[0][0];
        if (!corner || !corner->isFilled) {
            state.SkipWithError("the drop was refused");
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
