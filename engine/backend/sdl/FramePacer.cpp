// FramePacer: see FramePacer.h.
#include "engine/backend/sdl/FramePacer.h"

#include <SDL.h>

namespace vm::desktop {

namespace {
constexpr uint64_t kMaxLagFrames = 5;
}

FramePacer::FramePacer(double interval)
    : frequency_(SDL_GetPerformanceFrequency()),
      step_(uint64_t(interval > 0 ? interval * double(frequency_) : double(frequency_) / 60.0)) {}

void FramePacer::wait() {
    uint64_t now = SDL_GetPerformanceCounter();
    // The first call, or a lag of over 5 steps (about 83 ms at 60 frames a second), restarts the
    // schedule.
    if (next_ == 0 || now > next_ + kMaxLagFrames * step_) next_ = now;
    next_ += step_;
    while ((now = SDL_GetPerformanceCounter()) < next_) {
        // Sleeping 1 ms short allows for a late wake-up; next_ keeps whole steps, so returning
        // early adds no drift.
        uint64_t ms = (next_ - now) * 1000 / frequency_;
        SDL_Delay(ms > 1 ? uint32_t(ms - 1) : 0);
        if (ms <= 1) break;
    }
}

}  // namespace vm::desktop
