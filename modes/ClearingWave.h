// ClearingWave: the order and delays in which the cells of one full line are
// cleared. A line holding cells of the piece just placed clears outwards from
// the last of them (the pivot), both ways; a line without such a cell clears
// from its first cell to its last. Node-free: the layers feed it the line's
// cells as plain data.
// Depends on nothing.
#pragma once
#include <vector>

namespace velmora::modes {

struct WaveCell {
    int row = 0;
    int col = 0;
    bool justPlaced = false;
};

struct WaveStep {
    int index = 0;      // position of the cell in the line
    float delay = 0;    // seconds after the clearing is scheduled
};

struct WavePlan {
    std::vector<WaveStep> steps;  // in scheduling order
    float lastDelay = 0;          // the largest delay reached after a step
    bool hasPivot = false;
};

inline constexpr float kWaveStart = 0.06f;
inline constexpr float kWaveStep = 0.1f;

// The step between neighbouring cells for a wave starting at position k.
float waveStepFor(int k);

// The plan for one line (cells in board order: left to right or top to bottom).
WavePlan planWave(const std::vector<WaveCell>& line);

}  // namespace velmora::modes
