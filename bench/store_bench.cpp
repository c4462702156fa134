// MosaroGameManager::saveData: every record written and flushed to the
// SQLite store in one transaction (WAL, synchronous=FULL) in a private
// folder. The classic game in progress changes before every save, as it
// does between the saves of a real game.
#include <benchmark/benchmark.h>

#include "bench/support/BenchWorld.h"
#include "bench/support/Targets.h"
#include "core/MosaroGameManager.h"
#include "engine/store/KeyValueStore.h"

namespace {

using namespace bench;

void BM_SaveDataWithFlush(benchmark::State& state) {
    BenchWorld world;
    if (vm::KeyValueStore::instance().path().empty()) {
        state.SkipWithError("the store could not open a file");
        return;
    }
    SComboMatrixData& game = MosaroGameManager::playerComboMatrixData;
    int round = 0;
    for (auto _ : state) {
        ++round;
        game.score = round;
        game.cells[round % 100] = (game.cells[round % 100] < 0) ? round % 12 : -1;
        MosaroGameManager::saveData();
    }
    reportTarget(state, "target_ms", 2, "<= 2 ms per save");
}
BENCHMARK(BM_SaveDataWithFlush)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
