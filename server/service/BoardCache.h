// Board answers kept for a moment: a board changes only when a score is
// accepted, and is read far more often than that. An answer is served while
// no score was accepted here since it was read and it is younger than the
// maximum age (short with PostgreSQL, where other instances accept scores).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace velmora::scores {

class BoardCache {
public:
    using Clock = std::chrono::steady_clock;

    explicit BoardCache(Clock::duration maxAge) : maxAge_(maxAge) {}

    // The generation to hand back to put() with an answer read after this call.
    uint64_t generation() const;
    std::optional<std::string> get(const std::string& key, Clock::time_point now = Clock::now()) const;
    void put(const std::string& key, uint64_t generation, std::string body, Clock::time_point now = Clock::now());
    // Runs `store` (the write that accepts a score) with readers held off,
    // then drops every kept answer: a client that has seen "accepted" never
    // gets a board from before it.
    void changeWith(const std::function<void()>& store);

private:
    struct Entry {
        uint64_t generation;
        Clock::time_point readAt;
        std::string body;
    };
    const Clock::duration maxAge_;
    mutable std::shared_mutex mutex_;
    uint64_t generation_ = 0;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace velmora::scores
