/*
 * Keeps one token bucket per client and refills it on demand from the time since its last request,
 * so no timer runs. take adds the earned tokens, then spends one or returns the wait; pruning
 * happens inside take, under its lock.
 */
#include "server/service/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace velmora::scores {
namespace {
// Past this many addresses, buckets that have filled up again are dropped:
// a full bucket is what a new address gets anyway.
constexpr size_t kPruneAbove = 65536;
}  // namespace

// A burst below 1 could never hold a whole token, and every request would be refused.
RateLimiter::RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(std::max(1.0, burst)) {}

int RateLimiter::take(const std::string& client, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (buckets_.size() > kPruneAbove) prune(now);
    auto [it, fresh] = buckets_.try_emplace(client, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) {
        const double elapsed = std::chrono::duration<double>(now - b.last).count();
        b.tokens = std::min(burst_, b.tokens + std::max(0.0, elapsed) * perSecond_);
        b.last = now;
    }
    if (b.tokens >= 1.0) {
        b.tokens -= 1.0;
        return 0;
    }
    if (perSecond_ <= 0) return 3600;
    // Time to earn the missing fraction, rounded up: 0.25 tokens at 0.5 per second gives 0.75 /
    // 0.5 = 1.5, so 2.
    return std::max(1, static_cast<int>(std::ceil((1.0 - b.tokens) / perSecond_)));
}

void RateLimiter::prune(Clock::time_point now) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        const double elapsed = std::chrono::duration<double>(now - it->second.last).count();
        if (it->second.tokens + elapsed * perSecond_ >= burst_) {
            it = buckets_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace velmora::scores
