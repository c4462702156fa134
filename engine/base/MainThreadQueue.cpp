// MainThreadQueue: see MainThreadQueue.h.
#include "engine/base/MainThreadQueue.h"

namespace vm {

// Hands closures to the main thread through one mutex-guarded vector that post() fills and
// runPending() drains.
MainThreadQueue& MainThreadQueue::instance() {
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::runOnMain(std::function<void()> fn) {
    if (isMainThread()) fn();
    else post(std::move(fn));
}

void MainThreadQueue::post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(fn));
}

void MainThreadQueue::runPending() {
    std::vector<std::function<void()>> batch;
    {
        // Only the swap needs the lock; closures run after it is released, so one that calls
        // post() does not deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(pending_);
    }
    for (auto& fn : batch) fn();
}

size_t MainThreadQueue::pendingCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_.size();
}

}  // namespace vm
