// Games played through the real touch path, headless, every animation
// simulated frame by frame: pick up a tray piece, drag it over the board in
// eight moves, let go, then run frames until the clearing and any combo
// are over and the board takes touches again. The drop is chosen plainly
// (the most lines, then the fewest holes) from the rules core on the
// screen's own cells. A game that ends starts a new one on a fresh screen.
// Reports accepted drops per second of wall time and the peak memory of
// the whole ten-game run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

#include "bench/support/BenchWorld.h"
#include "bench/support/ClassicScreen.h"
#include "bench/support/PeakMemory.h"
#include "bench/support/Positions.h"
#include "bench/support/Targets.h"
#include "core/MosaroGameManager.h"
#include "modes/MosaroComboLayer.h"
#include "square/MosaroPendingNode.h"

namespace {

using namespace bench;

struct Choice {
    int slot = -1, row = 0, col = 0;
};

Choice chooseDrop(MosaroComboLayer* layer) {
    const sq::SquareBoard board = sq::occupancyOf(*layer);
    Choice best;
    int bestValue = 0;
    for (size_t slot = 0; slot < layer->pendingNodes.size(); ++slot) {
        const sq::SquareShape shape = layer->pendingNodes[slot]->plainShape();
        sq::fitAnchors(board, shape).forEach([&](int bit) {
            sq::SquareBoard after = board;
            const sq::MoveResult move = sq::playMove(after, shape, bit / sq::kBoardSize, bit % sq::kBoardSize);
            const int value = move.lines.count() * 1000 - sq::holeCount(after) * 10 + move.cells.count();
            if (best.slot < 0 || value > bestValue) {
                best = {static_cast<int>(slot), bit / sq::kBoardSize, bit % sq::kBoardSize};
                bestValue = value;
            }
        });
    }
    return best;
}

// Every tray piece in its slot, no longer growing in or moving.
bool trayAtRest(const MosaroComboLayer* layer) {
    if (layer->pendingNodes.empty()) return false;
    for (const MosaroPendingNode* piece : layer->pendingNodes)
        if (piece->getNumberOfRunningActions() != 0) return false;
    return true;
}

// Frames until the turn is back with the player (or the game is over).
void waitForTurn(BenchWorld& world, MosaroComboLayer* layer) {
    world.step(12);  // the line check runs 0.15 s after the drop
    for (int i = 0; i < 1800; ++i) {
        if (layer->bGameOver) return;
        // The layer's own actions are its timed steps: the wave's cells, the
        // line check, the game-over test.
        if (layer->bTouchEnabled && !layer->bComboActive && layer->crushList.empty() &&
            layer->getNumberOfRunningActions() == 0 && trayAtRest(layer))
            return;
        world.step();
    }
}

void BM_GamesThroughTouchesHeadless(benchmark::State& state) {
    BenchWorld world;
    if (!world.launchToMenu()) {
        state.SkipWithError("the main menu never came");
        return;
    }
    srand48(20261223);
    long drops = 0, refused = 0;
    for (auto _ : state) {
        world.runInScene(nullptr);
        MosaroGameManager::clearRecordsInMemory();
        storeClassicGame(sq::SquareBoard{}, 0, {});
        MosaroComboLayer* layer = openClassicScreen(world);
        if (!layer) {
            state.SkipWithError("the classic screen did not open");
            return;
        }
        for (int turn = 0; turn < 2000 && !layer->bGameOver; ++turn) {
            const Choice c = chooseDrop(layer);
            if (c.slot < 0) break;  // the game-over test is about to say so
            const MosaroPendingNode* piece = layer->pendingNodes[static_cast<size_t>(c.slot)];
            dropPiece(world, layer, c.slot, c.row, c.col);
            // An accepted piece leaves the tray at once; a refused one flies back.
            const auto& tray = layer->pendingNodes;
            if (std::find(tray.begin(), tray.end(), piece) == tray.end()) ++drops;
            else ++refused;
            waitForTurn(world, layer);
        }
        world.step(60);  // the game-over sequence starts
    }
    state.counters["drops_per_s"] = benchmark::Counter(static_cast<double>(drops), benchmark::Counter::kIsRate);
    state.counters["drops"] = static_cast<double>(drops);
    state.counters["refused"] = static_cast<double>(refused);
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
    state.counters["target_rss_MB"] = 60;
    reportTarget(state, "target_drops_per_s", 100, ">= 100 drops/s, <= 60 MB for ten games");
}
BENCHMARK(BM_GamesThroughTouchesHeadless)->Iterations(10)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
