#include "server/service/BoardCache.h"

#include <mutex>

namespace velmora::scores {
namespace {
// Keys are mode, day and limit: a few hundred a day at most.
constexpr size_t kMaxEntries = 1024;
}  // namespace

uint64_t BoardCache::generation() const {
    std::shared_lock lock(mutex_);
    return generation_;
}

std::optional<std::string> BoardCache::get(const std::string& key, Clock::time_point now) const {
    std::shared_lock lock(mutex_);
    const auto it = entries_.find(key);
    if (it == entries_.end() || it->second.generation != generation_ || now - it->second.readAt >= maxAge_) {
        return std::nullopt;
    }
    return it->second.body;
}

void BoardCache::put(const std::string& key, uint64_t generation, std::string body, Clock::time_point now) {
    std::unique_lock lock(mutex_);
    if (generation != generation_) return;  // a score was accepted while this answer was read
    if (entries_.size() >= kMaxEntries) entries_.clear();
    entries_[key] = Entry{generation, now, std::move(body)};
}

void BoardCache::changeWith(const std::function<void()>& store) {
    std::unique_lock lock(mutex_);
    store();
    ++generation_;
    entries_.clear();
}

}  // namespace velmora::scores
