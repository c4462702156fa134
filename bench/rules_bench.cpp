// The plain rules core: fit-anywhere for one piece and the whole game-over
// test for a tray of three, on half-full boards.
#include <benchmark/benchmark.h>

#include <array>

#include "bench/support/Positions.h"
#include "bench/support/Targets.h"

namespace {

using namespace bench;

// One piece on one half-full board per call; board and piece change every
// call so neither the branch predictor nor the compiler sees a constant.
void BM_FitAnywhereHalfFull(benchmark::State& state) {
    const auto boards = randomBoards(64, 50);
    const auto shapes = tableShapes();
    size_t b = 0, s = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sq::fitsAnywhere(boards[b], shapes[s]));
        b = (b + 1) % boards.size();
        s = (s + 1) % shapes.size();
    }
    reportTarget(state, "target_us", 0.5, "<= 0.5 us per piece");
}
BENCHMARK(BM_FitAnywhereHalfFull)->Unit(benchmark::kNanosecond);

// Three pieces; on random half-full boards the test usually stops at the
// first piece that fits.
void BM_GameOverTestHalfFull(benchmark::State& state) {
    const auto boards = randomBoards(64, 50);
    const auto shapes = tableShapes();
    size_t b = 0, s = 0;
    for (auto _ : state) {
        const std::array<const sq::SquareShape*, 3> tray = {
            &shapes[s], &shapes[(s + 7) % shapes.size()], &shapes[(s + 13) % shapes.size()]};
        benchmark::DoNotOptimize(sq::isGameOver(boards[b], tray));
        b = (b + 1) % boards.size();
        s = (s + 1) % shapes.size();
    }
    reportTarget(state, "target_us", 2.0, "<= 2 us per tray");
}
BENCHMARK(BM_GameOverTestHalfFull)->Unit(benchmark::kNanosecond);

// The worst case: a half-full checkerboard on which no piece of the tray
// fits, so all three are tested everywhere and the answer is game over.
void BM_GameOverTestNoFit(benchmark::State& state) {
    sq::SquareBoard board = checkerboard();
    const auto shapes = tableShapes();
    size_t s = 1;  // shape 0 is the single block, which would fit
    for (auto _ : state) {
        const std::array<const sq::SquareShape*, 3> tray = {&shapes[s], &shapes[1 + (s + 6) % (shapes.size() - 1)],
                                                            &shapes[1 + (s + 12) % (shapes.size() - 1)]};
        benchmark::DoNotOptimize(board);
        benchmark::DoNotOptimize(sq::isGameOver(board, tray));
        s = 1 + s % (shapes.size() - 1);
    }
    reportTarget(state, "target_us", 2.0, "<= 2 us per tray");
}
BENCHMARK(BM_GameOverTestNoFit)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
