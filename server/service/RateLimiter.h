// A token bucket per client address: `burst` requests at once, refilled at
// `perSecond`. Answers how long to wait when the bucket is empty.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace velmora::scores {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(double perSecond, double burst);

    // 0 when the request may go ahead, otherwise whole seconds to wait.
    int take(const std::string& client, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point last;
    };

    void prune(Clock::time_point now);

    const double perSecond_;
    const double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace velmora::scores
