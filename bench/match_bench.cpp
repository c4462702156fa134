// The scene-graph match family on a live classic screen: fit-anywhere for
// one tray piece, the three pieces' fit-anywhere as the game-over test runs
// them, and the landing preview a touch move recomputes.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "bench/support/BenchWorld.h"
#include "bench/support/ClassicScreen.h"
#include "bench/support/Positions.h"
#include "bench/support/Targets.h"
#include "modes/MosaroComboLayer.h"
#include "square/MosaroPendingNode.h"

namespace {

using namespace bench;

// A corner, a horizontal three and the 3 x 3: none fits on the checkerboard.
constexpr std::array<STrayPair, 3> kTray = {STrayPair{7, 0}, STrayPair{2, 0}, STrayPair{8, 0}};

sq::SquareBoard halfFull() { return randomBoards(1, 50)[0]; }

void BM_MatchFamilyFitAnywhereHalfFull(benchmark::State& state) {
    BenchWorld world;
    storeClassicGame(halfFull(), 500, kTray);
    MosaroComboLayer* layer = openClassicScreen(world);
    if (!layer || layer->pendingNodes.size() != 3) {
        state.SkipWithError("the classic screen did not open with its tray");
        return;
    }
    size_t slot = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(layer->pendingNodes[slot]->noMatchTiles(layer));
        slot = (slot + 1) % 3;
    }
    // One piece has no figure of its own; the three-piece test has 2 us.
    state.SetLabel("no own target (three pieces: <= 2 us)");
}
BENCHMARK(BM_MatchFamilyFitAnywhereHalfFull)->Unit(benchmark::kMicrosecond);

// The game-over test asks every piece, fitting or not (it dims the ones
// that do not fit), so all three run whatever the answer.
void gameOverTest(benchmark::State& state, const sq::SquareBoard& board) {
    BenchWorld world;
    storeClassicGame(board, 500, kTray);
    MosaroComboLayer* layer = openClassicScreen(world);
    if (!layer || layer->pendingNodes.size() != 3) {
        state.SkipWithError("the classic screen did not open with its tray");
        return;
    }
    for (auto _ : state) {
        bool over = true;
        for (MosaroPendingNode* piece : layer->pendingNodes)
            if (!piece->noMatchTiles(layer)) over = false;
        benchmark::DoNotOptimize(over);
    }
    reportTarget(state, "target_us", 2, "<= 2 us (scene graph)");
}

void BM_MatchFamilyGameOverTestHalfFull(benchmark::State& state) { gameOverTest(state, halfFull()); }
BENCHMARK(BM_MatchFamilyGameOverTestHalfFull)->Unit(benchmark::kMicrosecond);

void BM_MatchFamilyGameOverTestNoFit(benchmark::State& state) { gameOverTest(state, checkerboard()); }
BENCHMARK(BM_MatchFamilyGameOverTestNoFit)->Unit(benchmark::kMicrosecond);

// One touch move of a lifted piece through the touch dispatcher: the piece
// follows the finger, the old preview is cleared, the nearest cell found,
// the landing tested and shown, and the lines it would complete lit.
void BM_LandingPreviewPerTouchMove(benchmark::State& state) {
    BenchWorld world;
    storeClassicGame(halfFull(), 500, kTray);
    MosaroComboLayer* layer = openClassicScreen(world);
    if (!layer || layer->pendingNodes.size() != 3) {
        state.SkipWithError("the classic screen did not open with its tray");
        return;
    }
    // Finger points that put the 3 x 3's anchor over every cell in turn.
    std::vector<vm::Vec2> points;
    for (int r = 0; r < sq::kBoardSize; ++r)
        for (int c = 0; c < sq::kBoardSize; ++c) points.push_back(dropPoint(layer, 2, r, c));
    world.touchBegan(layer->slotCentre(2));
    world.step();
    if (layer->selectedNode != layer->pendingNodes[2]) {
        state.SkipWithError("the tray piece was not picked up");
        return;
    }
    size_t i = 0;
    int shown = 0;
    for (auto _ : state) {
        world.touchMoved(points[i]);
        i = (i + 37) % points.size();  // jump about the board, not along it
        ++shown;
    }
    world.touchEnded(layer->slotCentre(2));
    benchmark::DoNotOptimize(shown);
    reportTarget(state, "target_us", 5, "<= 5 us per move");
}
BENCHMARK(BM_LandingPreviewPerTouchMove)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
