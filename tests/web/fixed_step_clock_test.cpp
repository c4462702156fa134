/*
 * Feeds a FixedStepClock lists of callback times and checks how many steps of 1/60 second it
 * answers for each. Every parameterised case builds its own clock, so nothing carries over between
 * cases. Within a case the order matters, because an answer depends on the times given before it.
 */
#include "engine/backend/webcore/FixedStepClock.h"

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

namespace {

constexpr double kStep = 1.0 / 60.0;

struct ClockCase {
    // Entry i of `steps` is the answer to entry i of `callbacks`, so both lists need the same
    // length.
    const char* what;
    std::vector<double> callbacks;  // seconds, in order
    std::vector<int> steps;         // steps answered for each
};

// Names the case in test output instead of its bytes.
void PrintTo(const ClockCase& c, std::ostream* os) { *os << '"' << c.what << '"'; }

class FixedStepClockTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(FixedStepClockTest, StepsFollowRealTime) {
    // The 3 is the most steps one call may answer: in the stall case a gap of 2 seconds is worth
    // 120 steps, yet 3 are expected.
    vm::web::FixedStepClock clock(kStep, 3);
    const ClockCase& c = GetParam();
    for (size_t i = 0; i < c.callbacks.size(); ++i) EXPECT_EQ(clock.stepsAt(c.callbacks[i]), c.steps[i]) << c.what << " #" << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FixedStepClockTest,
    ::testing::Values(
        ClockCase{"60 Hz display: one step a callback", {10.0, 10.0 + kStep, 10.0 + 2 * kStep, 10.0 + 3 * kStep}, {1, 1, 1, 1}},
        ClockCase{"jitter around the interval still gives one", {0.0, 0.015, 0.035, 0.049, 0.067}, {1, 1, 1, 1, 1}},
        ClockCase{"120 Hz display: a step every other callback", {0.0, kStep / 2, kStep, 1.5 * kStep, 2 * kStep}, {1, 0, 1, 0, 1}},
        ClockCase{"30 Hz display: two steps a callback", {0.0, 2 * kStep, 4 * kStep, 6 * kStep}, {1, 2, 2, 2}},
        ClockCase{"a stall is capped, not caught up later", {0.0, 2.0, 2.0 + kStep, 2.0 + 2 * kStep}, {1, 3, 1, 1}},
        ClockCase{"time going backwards starts afresh", {5.0, 1.0, 1.0 + kStep}, {1, 1, 1}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(FixedStepClock, RestartForgetsTheHiddenTime) {
    vm::web::FixedStepClock clock(kStep, 3);
    clock.stepsAt(0.0);
    // Without the restart the next call would see a gap of 60 seconds and answer the capped 3
    // instead of 1.
    clock.restart();
    // Shown again after a minute: one frame, then the normal pace.
    EXPECT_EQ(clock.stepsAt(60.0), 1);
    EXPECT_EQ(clock.stepsAt(60.0 + kStep), 1);
}

}  // namespace
