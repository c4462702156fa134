// Scheduler: the frame's timed work, in a fixed order each frame:
//   1. actions (ActionManager),
//   2. per-frame update callbacks, by priority then registration order,
//   3. timers (repeating and once-after-delay), in registration order.
// Callbacks registered during a frame start counting from the next frame.
// A paused target's callbacks do not run and its timers do not advance.
#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/actions/ActionManager.h"

namespace vm {

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    void scheduleUpdate(const void* target, int priority, bool paused, Callback cb);
    void unscheduleUpdate(const void* target);
    // interval 0: every frame. repeat: extra runs after the first (kRepeatForever).
    void schedule(const void* target, const std::string& key, Callback cb, float interval,
                  unsigned repeat, float delay, bool paused);
    void unschedule(const void* target, const std::string& key);
    void unscheduleAllForTarget(const void* target);
    bool isScheduled(const void* target, const std::string& key) const;
    bool hasUpdate(const void* target) const;
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);

    void update(float dt);
    ActionManager& actionManager() { return actions_; }

    static constexpr unsigned kRepeatForever = 0xffffffffu;

private:
    struct UpdateEntry {
        const void* target;
        int priority;
        unsigned order;
        bool paused;
        bool removed;
        bool fresh;
        Callback cb;
    };
    struct Timer {
        const void* target;
        std::string key;
        Callback cb;
        float interval;
        unsigned repeat;   // runs left after the next one (kRepeatForever: endless)
        float delay;
        double elapsed;
        bool waitingDelay;
        bool paused;
        bool removed;
        bool fresh;
    };
    // Whether any entry (update or timer, removed or not) names the target:
    // most nodes entering or leaving have none, and need no walk.
    bool holds(const void* target) const;
    // Drops the removed entries, keeping the count below in step.
    template <typename Entries>
    void sweep(Entries& entries);

    ActionManager actions_;
    std::unordered_map<const void*, unsigned> held_;  // entries per target
    std::vector<UpdateEntry> updates_;
    std::vector<Timer> timers_;
    unsigned nextOrder_ = 0;
    bool updating_ = false;
};

}  // namespace vm
