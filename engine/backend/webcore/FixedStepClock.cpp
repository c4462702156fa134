// FixedStepClock: see FixedStepClock.h.
#include "engine/backend/webcore/FixedStepClock.h"

namespace vm::web {

FixedStepClock::FixedStepClock(double interval, int maxSteps)
    : interval_(interval > 0 ? interval : 1.0 / 60.0), maxSteps_(maxSteps > 0 ? maxSteps : 1) {}

int FixedStepClock::stepsAt(double now) {
    if (!started_ || now < last_) {
        // The first callback draws one frame; time going backwards starts afresh.
        started_ = true;
        last_ = now;
        banked_ = 0;
        return 1;
    }
    banked_ += now - last_;
    last_ = now;
    // A little slack so a 60 Hz display whose callbacks jitter around the
    // interval still gets one step per callback.
    int steps = int((banked_ + interval_ * 0.25) / interval_);
    if (steps > maxSteps_) {
        steps = maxSteps_;
        banked_ = 0;  // the rest of a stall is dropped, not caught up later
        return steps;
    }
    banked_ -= steps * interval_;
    if (banked_ < -interval_) banked_ = -interval_;
    return steps;
}

}  // namespace vm::web
