// The node-free clearing tables: the wave's order and delays, the fade-out
// spiral, and the sound and praise by number of lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "modes/ClearingFeedback.h"
#include "modes/ClearingWave.h"
#include "modes/TileFadeOutMatrix.h"

namespace md = velmora::modes;

namespace {

// Builds all ten cells of row 9, so a cell's index in the vector equals its column. The list is
// only searched for membership: its order doesn't matter, and an empty list gives a line with no
// just-placed cell.
std::vector<md::WaveCell> row9(std::initializer_list<int> justPlacedCols) {
    std::vector<md::WaveCell> line;
    for (int c = 0; c < 10; ++c)
        line.push_back({9, c, std::find(justPlacedCols.begin(), justPlacedCols.end(), c) != justPlacedCols.end()});
    return line;
}
// Here the row varies and the column stays 3, so a wave that took the column as position would see
// 3 for all ten cells.
std::vector<md::WaveCell> col3(std::initializer_list<int> justPlacedRows) {
    std::vector<md::WaveCell> line;
    for (int r = 0; r < 10; ++r)
        line.push_back({r, 3, std::find(justPlacedRows.begin(), justPlacedRows.end(), r) != justPlacedRows.end()});
    return line;
}

struct WaveCase {
    const char* name;
    std::vector<md::WaveCell> line;
    // Positions along the line in the order the wave reaches them, not board coordinates; the
    // first entry doubles as the pivot in the delay check.
    std::vector<int> order;
    float step;
    // One step after the farthest cell's own delay. With the pivot at 4 that cell is position 9,
    // five steps away at 0.76 s, and this value is 0.06 + 6 * 0.14 = 0.90 s.
    float lastDelay;
};

TEST(ClearingWave, OrderStepAndLastDelayByPivot) {
    const WaveCase cases[] = {
        {"no placed cell: line order", row9({}), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0.1f, 1.06f},
        {"pivot in column 0: left to right", row9({0}), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0.1f, 1.06f},
        {"pivot in column 4: both ways", row9({4}), {4, 5, 6, 7, 8, 9, 3, 2, 1, 0}, 0.14f, 0.06f + 6 * 0.14f},
        {"last placed cell wins", row9({1, 2, 3}), {3, 4, 5, 6, 7, 8, 9, 2, 1, 0}, 0.12f, 0.06f + 7 * 0.12f},
        {"pivot in column 9", row9({9}), {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 0.1f, 0.06f + 10 * 0.1f},
        {"column: position is the row", col3({5, 6}), {6, 7, 8, 9, 5, 4, 3, 2, 1, 0}, 0.12f, 0.06f + 7 * 0.12f},
    };
    for (const WaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const md::WavePlan plan = md::planWave(c.line);
        // A wrong size ends the whole test, so the remaining cases don't run; the EXPECT checks
        // below let the loop go on.
        ASSERT_EQ(plan.steps.size(), c.order.size());
        std::vector<int> order;
        for (const md::WaveStep& s : plan.steps) order.push_back(s.index);
        EXPECT_EQ(order, c.order);
        EXPECT_NEAR(plan.lastDelay, c.lastDelay, 1e-4);
        // Each cell waits 0.06 s plus one step per cell between it and the
        // pivot (the first cell when there is none).
        const int k = c.order[0];
        for (const md::WaveStep& s : plan.steps)
            EXPECT_NEAR(s.delay, md::kWaveStart + static_cast<float>(std::abs(s.index - k)) * c.step, 1e-4)
                << "position " << s.index;
    }
}

// The expected step depends on the distance to the nearer end, min(k, 9 - k): 0.1 up to 2, 0.12 at
// 3 and 0.14 at 4, hence the symmetric table.
TEST(ClearingWave, StepByPivotPosition) {
    const float expected[10] = {0.1f, 0.1f, 0.1f, 0.12f, 0.14f, 0.14f, 0.12f, 0.1f, 0.1f, 0.1f};
    for (int k = 0; k < 10; ++k) EXPECT_FLOAT_EQ(md::waveStepFor(k), expected[k]) << "k " << k;
}

TEST(TileFadeOutMatrix, ClockwiseSpiralFromTheTopLeftCorner) {
    // Entry row * 10 + col holds the cell's rank in the spiral. The outer ring takes ranks 0 to
    // 35, so row 1 starts with 35, the ring's last cell, and the next ring begins beside it at 36.
    const std::vector<int> firstRows = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  35, 36, 37, 38, 39,
                                        40, 41, 42, 43, 10, 34, 63, 64, 65, 66, 67, 68, 69, 44, 11};
    EXPECT_EQ(std::vector<int>(TileFadeOutMatrix.begin(), TileFadeOutMatrix.begin() + 30), firstRows);
    EXPECT_EQ(TileFadeOutMatrix[5 * 10 + 4], 99);
    EXPECT_EQ(TileFadeOutMatrix[9 * 10 + 0], 27);  // bottom-left corner ends the bottom row
    // The set drops duplicates, so a size of 100 means no two cells share a rank.
    EXPECT_EQ(std::set<int>(TileFadeOutMatrix.begin(), TileFadeOutMatrix.end()).size(), 100u);
}

// One line cycles through three sounds, counter 3 repeating counter 0. With more lines the count
// decides: {2, 1} expects the first sound although counter 1 alone would give the second, and four
// or more share the third.
TEST(ClearingFeedback, SoundsByLinesAndTheSingleLineRotation) {
    struct Case {
        int lines, counter;
        std::string sound;
    } cases[] = {
        {1, 0, "fangkuaibaozhayihang.mp3"}, {1, 1, "fangkuaibaozhaerhang.mp3"},
        {1, 2, "fangkuaibaozhasanhang.mp3"}, {1, 3, "fangkuaibaozhayihang.mp3"},
        {2, 1, "fangkuaibaozhayihang.mp3"}, {3, 0, "fangkuaibaozhaerhang.mp3"},
        {4, 2, "fangkuaibaozhasanhang.mp3"}, {7, 0, "fangkuaibaozhasanhang.mp3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(md::crushSoundFor(c.lines, c.counter), c.sound) << c.lines << " lines, counter " << c.counter;
}

TEST(ClearingFeedback, PraiseByLines) {
    // A single line yields null rather than an empty name, so a caller must test for it before
    // using the result as a string.
    EXPECT_EQ(md::praiseMovementFor(1), nullptr);
    EXPECT_STREQ(md::praiseMovementFor(2), "wenzi_good");
    EXPECT_STREQ(md::praiseMovementFor(3), "wenzi_great");
    EXPECT_STREQ(md::praiseMovementFor(4), "wenzi_incredible");
    EXPECT_STREQ(md::praiseMovementFor(5), "wenzi_perfect");
    EXPECT_STREQ(md::praiseMovementFor(8), "wenzi_perfect");
}

}  // namespace
