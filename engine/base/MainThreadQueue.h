// MainThreadQueue: work handed to the main thread from any other thread.
// The director runs everything queued at the start of the next frame, in the
// order it was posted. This is the one lock in the engine; game code never
// sees it.
#pragma once
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vm {

class MainThreadQueue {
public:
    static MainThreadQueue& instance();
    // Marks the calling thread as the main thread (the director does this).
    void adoptCurrentThreadAsMain() { mainThread_ = std::this_thread::get_id(); }
    bool isMainThread() const { return std::this_thread::get_id() == mainThread_; }
    // Runs fn at once on the main thread, else queues it for the next frame.
    void runOnMain(std::function<void()> fn);
    void post(std::function<void()> fn);
    // Runs what is queued now; work posted meanwhile waits for the next call.
    void runPending();
    size_t pendingCount();

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::thread::id mainThread_ = std::this_thread::get_id();
};

}  // namespace vm
