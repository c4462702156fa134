/*
 * Turns the cells of one full line into a list of timed steps. planWave looks for the pivot, and
 * its position picks the pace through waveStepFor; each scheduled cell then moves the running
 * delay on. No state is kept between calls, and an empty line gives an empty plan.
 */
#include "modes/ClearingWave.h"

#include <algorithm>

namespace velmora::modes {

float waveStepFor(int k) {
    if (k == 3 || k == 6) return 0.12f;
    if (k == 4 || k == 5) return 0.14f;
    return kWaveStep;
}

WavePlan planWave(const std::vector<WaveCell>& line) {
    WavePlan plan;
    const int n = static_cast<int>(line.size());
    int pivotRow = -1, pivotCol = -1, pivot = -1;
    for (int i = 0; i < n; ++i) {
        const WaveCell& c = line[static_cast<size_t>(i)];
        if (!c.justPlaced) continue;
        if (c.row > pivotRow || c.col > pivotCol) {
            pivotRow = c.row;
            pivotCol = c.col;
            pivot = i;
        }
    }
    auto schedule = [&plan](int index, float& delay, float step) {
        plan.steps.push_back({index, delay});
        delay += step;
        plan.lastDelay = std::max(plan.lastDelay, delay);
    };
    if (pivot < 0) {
        float delay = kWaveStart;
        for (int i = 0; i < n; ++i) schedule(i, delay, kWaveStep);
        return plan;
    }
    plan.hasPivot = true;
    // Its place along the line: the column in a row, the row in a column.
    const bool isRow = n >= 2 && line[0].row == line[1].row;
    const int k = std::clamp(isRow ? pivotCol : pivotRow, 0, n - 1);
    const float step = waveStepFor(k);
    float delay = kWaveStart;
    for (int i = k; i < n; ++i) schedule(i, delay, step);
    delay = kWaveStart + step;
    // In a row of 8 with pivot 3 the step is 0.12: cells 3 to 7 go at 0.06 to 0.54 and cells 2 to
    // 0 at 0.18 to 0.42. lastDelay is 0.66, one step past the last cell.
    for (int i = k - 1; i >= 0; --i) schedule(i, delay, step);
    return plan;
}

}  // namespace velmora::modes
