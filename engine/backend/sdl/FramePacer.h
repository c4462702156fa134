// FramePacer: holds the loop to one frame per interval on the wall clock.
// The swap interval cannot be relied on (it fails or does not block on
// software renderers), so the loop sleeps to the next frame's deadline
// itself; after a long stall it starts afresh instead of racing to catch up.
#pragma once
#include <cstdint>

namespace vm::desktop {

class FramePacer {
public:
    explicit FramePacer(double intervalSeconds);
    // Sleeps until the next frame is due.
    void wait();

private:
    uint64_t frequency_;
    uint64_t step_;
    uint64_t next_ = 0;
};

}  // namespace vm::desktop
