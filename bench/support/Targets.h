// Targets: every benchmark states the figure it must meet, as a counter
// (so it sits next to the measured time in the table and the JSON) and as
// a label a reader sees at once.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace bench {

// `unit` names the counter ("target_us"); `text` is the label ("<= 0.5 us").
inline void reportTarget(benchmark::State& state, const char* unit, double value, const char* text) {
    state.counters[unit] = benchmark::Counter(value);
    state.SetLabel(std::string("target ") + text);
}

// A figure per unit of work (seconds per frame, say) as a counter: the
// inverted iteration-invariant rate gives the time per item counted.
inline benchmark::Counter perItem(double itemsPerIteration) {
    return benchmark::Counter(itemsPerIteration,
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace bench
