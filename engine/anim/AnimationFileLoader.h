// AnimationFileLoader: one background thread that reads and parses animation
// files in the order they were queued. It only touches the file at the path
// it was given and the job's own data; what to do with a result is up to the
// job's callback, which runs on the loader thread.
// Depends on: anim/ArmatureData, base/FileUtils (reading by full path).
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "engine/anim/ArmatureData.h"

namespace vm {

class AnimationFileLoader {
public:
    using Done = std::function<void(AnimationParseResult&&)>;

    AnimationFileLoader() = default;
    // Drops queued jobs and waits for the one being parsed.
    ~AnimationFileLoader();
    AnimationFileLoader(const AnimationFileLoader&) = delete;
    AnimationFileLoader& operator=(const AnimationFileLoader&) = delete;

    // `fullPath` is read, `fileName` names the file in error messages.
    void enqueue(std::string fullPath, std::string fileName, Done done);

    // Reads and parses one file on the calling thread.
    static AnimationParseResult load(const std::string& fullPath, const std::string& fileName);

private:
    struct Job {
        std::string fullPath, fileName;
        Done done;
    };
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread thread_;  // started with the first job
};

}  // namespace vm
