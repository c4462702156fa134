// Scheduler: see Scheduler.h.
#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/actions/Action.h"

namespace vm {

// Runs one frame's timed work: update advances the actions, then walks the update entries, then
// the timers. Both lists are walked by index while updating_ is set, so unscheduling during that
// time only marks entries as removed, and sweep erases them after the walks. held_ counts the
// entries naming each target, marked ones included, so per-target calls can return at once when
// there are none. Code that adds an entry must raise that count; sweep lowers it.
bool Scheduler::holds(const void* target) const { return held_.find(target) != held_.end(); }

template <typename Entries>
void Scheduler::sweep(Entries& entries) {
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [this](const auto& e) {
                                     if (!e.removed) return false;
                                     auto it = held_.find(e.target);
                                     // remove_if tests each element exactly once, so the count
                                     // falls by one per erased entry. A count of zero is erased
                                     // because holds checks only for presence.
                                     if (--it->second == 0) held_.erase(it);
                                     return true;
                                 }),
                  entries.end());
}

void Scheduler::scheduleUpdate(const void* target, int priority, bool paused, Callback cb) {
    unsigned& held = held_[target];  // one look-up: zero for a target new here
    // A live entry is reused in place and the count stays. One already marked removed is passed
    // over, so scheduling again after an unschedule in the same walk adds a new entry.
    if (held > 0)
        for (auto& u : updates_)
            if (u.target == target && !u.removed) {
                u.priority = priority;
                u.cb = std::move(cb);
                return;
            }
    ++held;
    UpdateEntry e{target, priority, nextOrder_++, paused, false, updating_, std::move(cb)};
    // Keep sorted by (priority, order) so the walk is a plain loop.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), e, [](const UpdateEntry& a, const UpdateEntry& b) {
        // With priorities 0, 0, 5 present, a new 0 lands at index 2, since its order is the
        // highest so far.
        return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
    });
    updates_.insert(pos, std::move(e));
}

void Scheduler::unscheduleUpdate(const void* target) {
    if (!holds(target)) return;
    for (auto& u : updates_)
        if (u.target == target) u.removed = true;
    if (!updating_) sweep(updates_);
}

void Scheduler::schedule(const void* target, const std::string& key, Callback cb, float interval,
                         unsigned repeat, float delay, bool paused) {
    unsigned& held = held_[target];
    if (held > 0)
        for (auto& t : timers_)
            if (t.target == target && t.key == key && !t.removed) {
                // Rescheduling the same key replaces its settings, like a reset.
                t.cb = std::move(cb);
                t.interval = interval;
                t.repeat = repeat;
                t.delay = delay;
                t.elapsed = 0;
                // With delay 1 and interval 0.5, the first run comes after 1 second and the
                // interval counts from there.
                t.waitingDelay = delay > 0;
                return;
            }
    ++held;
    timers_.push_back(Timer{target, key, std::move(cb), interval, repeat, delay, 0.0, delay > 0, paused, false, updating_});
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    if (!holds(target)) return;
    for (auto& t : timers_)
        if (t.target == target && t.key == key) t.removed = true;
    if (!updating_) sweep(timers_);
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    if (!holds(target)) return;
    unscheduleUpdate(target);
    for (auto& t : timers_)
        if (t.target == target) t.removed = true;
    if (!updating_) sweep(timers_);
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    return holds(target) && std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return t.target == target && t.key == key && !t.removed; });
}

bool Scheduler::hasUpdate(const void* target) const {
    return holds(target) && std::any_of(updates_.begin(), updates_.end(),
                       [&](const UpdateEntry& u) { return u.target == target && !u.removed; });
}

// Flags only the entries present now; one added later starts with the paused value passed to it.
void Scheduler::pauseTarget(const void* target) {
    if (!holds(target)) return;
    for (auto& u : updates_)
        if (u.target == target) u.paused = true;
    for (auto& t : timers_)
        if (t.target == target) t.paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    if (!holds(target)) return;
    for (auto& u : updates_)
        if (u.target == target) u.paused = false;
    for (auto& t : timers_)
        if (t.target == target) t.paused = false;
}

void Scheduler::update(float dt) {
    actions_.update(dt);

    updating_ = true;
    for (size_t i = 0; i < updates_.size(); ++i) {
        if (updates_[i].removed || updates_[i].paused || updates_[i].fresh) continue;
        Callback cb = updates_[i].cb;  // a copy: the callback may unschedule itself
        cb(dt);
    }
    for (size_t i = 0; i < timers_.size(); ++i) {
        if (timers_[i].removed || timers_[i].paused || timers_[i].fresh) continue;
        Timer& t = timers_[i];
        t.elapsed += dt;
        bool fire = false;
        if (t.waitingDelay) {
            // The tolerance lets frame steps whose sum falls just short of the delay still count
            // as reaching it.
            if (t.elapsed + Action::kTimeEpsilon >= t.delay) {
                fire = true;
                t.waitingDelay = false;
            }
        } else if (t.interval <= 0 || t.elapsed + Action::kTimeEpsilon >= t.interval) {
            fire = true;
        }
        if (!fire) continue;
        // A timer runs at most once per update: interval 0.1 with a step of 0.35 gives one run,
        // which receives 0.35.
        float passed = float(t.elapsed);
        t.elapsed = 0;
        // A repeat of 2 gives three runs: it drops to 1, then 0, and the run that finds 0 is the
        // last.
        bool last = t.repeat == 0;
        if (!last && t.repeat != kRepeatForever) --t.repeat;
        // Marked before the callback runs, so scheduling the same key from inside it adds a new
        // timer instead of reusing one about to be swept.
        if (last) t.removed = true;
        Callback cb = t.cb;  // timers_ may grow (reallocate) inside the callback
        cb(passed);
    }
    updating_ = false;
    sweep(updates_);
    sweep(timers_);
    // Entries added during the walks were skipped; from the next update they take part.
    for (auto& u : updates_) u.fresh = false;
    for (auto& t : timers_) t.fresh = false;
}

}  // namespace vm
