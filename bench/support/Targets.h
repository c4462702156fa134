// Targets: every benchmark states the figure it must meet, as a counter
// (so it sits next to the measured time in the table and the JSON) and as
// a label a reader sees at once.
#pragma once
#include <benchmark/benchmark.h>

#include <string>

namespace bench {

// `unit` names the counter ("target_us"); `text` is the label ("<= 0.5 us").
inline void reportTarget(benchmark::State& state, const char* unit, double value, const char* text) {
    state.counters[unit] = benchmark::Counter(value);
    state.SetLabel(std::string("target ") + text);
}

}  // namespace bench
