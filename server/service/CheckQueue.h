// The bounded queue of submissions waiting to be played, and the workers
// that play them. A slot is reserved before a submission is stored, so a
// full queue is answered (503) before the player's ticket is spent.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "server/service/RecordChecker.h"
#include "server/store/ScoreStore.h"

namespace velmora::scores {

class CheckQueue {
public:
    // An accepted verdict is stored through `aroundAccept` (given the write),
    // so whoever keeps board answers can hold readers off while it commits.
    using AroundAccept = std::function<void(const std::function<void()>& write)>;
    CheckQueue(ScoreStore& store, const RecordChecker& checker, int workers, size_t capacity,
               AroundAccept aroundAccept = {});
    ~CheckQueue();
    CheckQueue(const CheckQueue&) = delete;
    CheckQueue& operator=(const CheckQueue&) = delete;

    bool tryReserve();
    void release();                       // a reserved slot not used after all
    void pushReserved(PendingCheck job);  // fills a reserved slot
    void pushRecovered(PendingCheck job); // left pending by an earlier run: never refused for room

    // Waits until nothing is queued or being played (tests and benchmarks).
    void waitIdle();
    size_t waiting() const;

private:
    void work();
    void play(const PendingCheck& job);

    ScoreStore& store_;
    const RecordChecker& checker_;
    const size_t capacity_;
    AroundAccept aroundAccept_;
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable idle_;
    std::deque<PendingCheck> jobs_;
    size_t reserved_ = 0;  // slots reserved or queued, counted against capacity
    size_t busy_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace velmora::scores
