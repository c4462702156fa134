// FixedStepClock: turns the real time between two browser frames into a
// whole number of fixed steps. The browser calls back at its own rate (60,
// 120 or 144 Hz, or irregularly when busy); the game always advances in
// steps of one interval, a few per callback at most, so a stalled tab does
// not race to catch up when it comes back.
#pragma once

namespace vm::web {

class FixedStepClock {
public:
    // `interval` seconds per step; `maxSteps` per callback.
    FixedStepClock(double interval, int maxSteps);
    // `now` in seconds (any monotonic origin); the number of steps to run.
    int stepsAt(double now);
    // Forget the time banked so far (after the page was hidden).
    void restart() { started_ = false; }

private:
    double interval_;
    int maxSteps_;
    double banked_ = 0;
    double last_ = 0;
    bool started_ = false;
};

}  // namespace vm::web
