// AnimationFileLoader: see AnimationFileLoader.h.
#include "engine/anim/AnimationFileLoader.h"

#include <filesystem>

#ifdef __linux__
#include <pthread.h>
#endif

#include "engine/base/FileUtils.h"

namespace vm {

AnimationFileLoader::~AnimationFileLoader() {
    {
        // stopping_ changes under the mutex so the worker cannot test its wait condition, miss the
        // change and then sleep through the notify. Jobs cleared here get no deliver_ call.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    // There is no thread to join in Inline mode or when no job was ever queued. Otherwise the job
    // in progress still finishes and is delivered before join returns.
    if (thread_.joinable()) thread_.join();
}

void AnimationFileLoader::enqueue(uint64_t ticket, std::string fullPath, std::string fileName) {
    if (mode_ == Mode::Inline) {
        deliver_(ticket, load(fullPath, fileName));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back({ticket, std::move(fullPath), std::move(fileName)});
        // Started while the lock is held, after the push: run() takes the same mutex before it
        // looks at the queue, so its first look finds this job.
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

AnimationParseResult AnimationFileLoader::load(const std::string& fullPath, const std::string& fileName) {
    // A file too large to be one is refused before it is read.
    std::error_code ec;
    const auto size = std::filesystem::file_size(fullPath, ec);
    // When the size cannot be had, the check is skipped and the read below decides.
    if (!ec && size > kMaxAnimationFileBytes) {
        AnimationParseResult r;
        r.error = fileName + ": " + std::to_string(size) + " bytes, more than the " +
                  std::to_string(kMaxAnimationFileBytes) + " an animation file may have";
        return r;
    }
    auto bytes = FileUtils::readFileAtPath(fullPath);
    if (!bytes) {
        AnimationParseResult r;
        r.error = fileName + ": cannot be read";
        return r;
    }
    return parseAnimationFile(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), fileName);
}

void AnimationFileLoader::run() {
#ifdef __linux__
    // Named, so a thread check (tools/run-tsan.sh) can tell it is there.
    pthread_setname_np(pthread_self(), "velmora-loader");
#endif
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Tested before the queue, so stopping wins over any work left.
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs with the mutex released, so enqueue does not wait for a parse.
        deliver_(job.ticket, load(job.fullPath, job.fileName));
    }
}

}  // namespace vm
