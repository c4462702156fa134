// AnimationFileLoader: reads and parses animation files in the order they
// were queued, either on one background thread or, where threads are not
// available (the browser build) or not wanted, right away on the calling
// thread. Either way a job carries only plain data (a ticket number and two
// paths) and its result goes to the `Deliver` function given at construction,
// which must touch no engine object: the engine is single-threaded and its
// reference counts are plain integers. The registry's Deliver posts the
// result to the main thread, where every callback lives.
// Depends on: anim/ArmatureData, base/FileUtils (reading by full path).
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "engine/anim/ArmatureData.h"

namespace vm {

class AnimationFileLoader {
public:
    enum class Mode {
        Thread,  // parse on the loader thread
        Inline,  // parse inside enqueue, on the calling thread
    };
#ifdef __EMSCRIPTEN__
    static constexpr Mode kDefaultMode = Mode::Inline;
#else
    static constexpr Mode kDefaultMode = Mode::Thread;
#endif
    // Called once per job with its ticket; on the loader thread in Thread
    // mode, so it may capture plain data only.
    using Deliver = std::function<void(uint64_t ticket, AnimationParseResult&&)>;

    explicit AnimationFileLoader(Deliver deliver, Mode mode = kDefaultMode)
        : deliver_(std::move(deliver)), mode_(mode) {}
    // Drops queued jobs and waits for the one being parsed.
    ~AnimationFileLoader();
    AnimationFileLoader(const AnimationFileLoader&) = delete;
    AnimationFileLoader& operator=(const AnimationFileLoader&) = delete;

    Mode mode() const { return mode_; }

    // `fullPath` is read, `fileName` names the file in error messages.
    void enqueue(uint64_t ticket, std::string fullPath, std::string fileName);

    // Reads and parses one file on the calling thread.
    static AnimationParseResult load(const std::string& fullPath, const std::string& fileName);

private:
    struct Job {
        uint64_t ticket = 0;
        std::string fullPath, fileName;
    };
    void run();

    const Deliver deliver_;
    const Mode mode_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread thread_;  // started with the first job
};

}  // namespace vm
