/*
 * Hands submissions to worker threads that check each record and store the verdict. A caller takes
 * a slot with tryReserve, then either fills it with pushReserved or gives it back with release;
 * pushRecovered takes its own slot without a capacity test. One mutex guards the queue and the
 * counters, but it is not held while a record is checked or a verdict is stored.
 */
#include "server/service/CheckQueue.h"

#include <cstdio>
#include <exception>

namespace velmora::scores {

CheckQueue::CheckQueue(ScoreStore& store, const RecordChecker& checker, int workers, size_t capacity,
                       AroundAccept aroundAccept)
    : store_(store), checker_(checker), capacity_(capacity), aroundAccept_(std::move(aroundAccept)) {
    // No workers: submissions are stored and wait for a start that can check them.
    for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

CheckQueue::~CheckQueue() {
    {
        // Set under the mutex, so a worker between testing its condition and going to sleep cannot
        // miss the wake-up.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    // A worker in the middle of a check finishes it first, so destruction waits for running
    // checks.
    for (auto& t : workers_) t.join();
    // Jobs still queued stay pending in the store; the next start plays them.
}

bool CheckQueue::tryReserve() {
    std::lock_guard lock(mutex_);
    // Recovered jobs can push reserved_ above capacity_: with capacity 2 and 5 recovered jobs,
    // reservations fail until reserved_ falls to 1.
    if (reserved_ >= capacity_) return false;
    ++reserved_;
    return true;
}

void CheckQueue::release() {
    std::lock_guard lock(mutex_);
    --reserved_;
    idle_.notify_all();
}

// tryReserve already counted this slot. Without a reservation, work() would subtract one too many
// and could wrap the unsigned reserved_.
void CheckQueue::pushReserved(PendingCheck job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
}

void CheckQueue::pushRecovered(PendingCheck job) {
    {
        std::lock_guard lock(mutex_);
        ++reserved_;
        jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
}

void CheckQueue::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return reserved_ == 0 && busy_ == 0; });
}

size_t CheckQueue::waiting() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

void CheckQueue::work() {
    while (true) {
        PendingCheck job;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Both counters change under one lock, so waitIdle cannot see the job as neither
            // queued nor busy. The slot is freed as the check starts: capacity_ bounds waiting
            // jobs, not running ones.
            ++busy_;
            --reserved_;
        }
        play(job);
        {
            std::lock_guard lock(mutex_);
            --busy_;
        }
        idle_.notify_all();
    }
}

void CheckQueue::play(const PendingCheck& job) {
    // An exception leaving a worker thread would end the process; caught here, it also lets work()
    // go on to lower busy_.
    try {
        const CheckOutcome outcome = checker_.check(job.record);
        switch (outcome.verdict) {
            case CheckOutcome::Verdict::Accepted: {
                // Captures job by reference, so aroundAccept_ must run it before returning.
                const auto write = [&] { store_.finishSubmission(job.id, SubmissionStatus::Accepted, {}); };
                if (aroundAccept_) {
                    aroundAccept_(write);
                } else {
                    write();
                }
                break;
            }
            case CheckOutcome::Verdict::Refused:
                store_.finishSubmission(job.id, SubmissionStatus::Refused, outcome.reason);
                break;
            case CheckOutcome::Verdict::CheckerFailed:
                // The service's fault, not the player's: the score stays pending
                // and is played again at the next start.
                std::fprintf(stderr, "velmora-scores: submission %lld left pending: %s\n",
                             static_cast<long long>(job.id), outcome.reason.c_str());
                break;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora-scores: submission %lld left pending: %s\n", static_cast<long long>(job.id),
                     e.what());
    }
}

}  // namespace velmora::scores
