// The scheduler finds a target's updates and timers whatever happened to
// them before: registered, replaced, removed and registered again, also from
// inside a callback of the same frame. It skips the walk for targets that
// hold nothing, so what it holds per target must stay right through all of it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Scheduler.h"

namespace {

using vm::Scheduler;

constexpr float kFrame = 1.0f / 60;

struct Counter {
    int updates = 0, ticks = 0;
};

void addUpdate(Scheduler& s, Counter& c) { s.scheduleUpdate(&c, 0, false, [&c](float) { ++c.updates; }); }
void addTimer(Scheduler& s, Counter& c, unsigned repeat = Scheduler::kRepeatForever) {
    s.schedule(&c, "tick", [&c](float) { ++c.ticks; }, 0, repeat, 0, false);
}

TEST(Scheduler, FindsWhatATargetHoldsAfterEveryKindOfChange) {
    struct Case {
        const char* what;
        std::function<void(Scheduler&, Counter&)> before;  // then one frame is run
        bool hasUpdate, hasTimer;
        int updates, ticks;  // in that frame
    };
    const Case cases[] = {
        {"nothing held", [](Scheduler&, Counter&) {}, false, false, 0, 0},
        {"an update and a timer",
         [](Scheduler& s, Counter& c) {
             addUpdate(s, c);
             addTimer(s, c);
         },
         true, true, 1, 1},
        {"the update removed, the timer kept",
         [](Scheduler& s, Counter& c) {
             addUpdate(s, c);
             addTimer(s, c);
             s.unscheduleUpdate(&c);
         },
         false, true, 0, 1},
        {"both removed at once",
         [](Scheduler& s, Counter& c) {
             addUpdate(s, c);
             addTimer(s, c);
             s.unscheduleAllForTarget(&c);
         },
         false, false, 0, 0},
        {"removed and registered again",
         [](Scheduler& s, Counter& c) {
             addUpdate(s, c);
             s.unscheduleUpdate(&c);
             addUpdate(s, c);
         },
         true, false, 1, 0},
        {"registered twice: the second replaces the first",
         [](Scheduler& s, Counter& c) {
             addUpdate(s, c);
             addUpdate(s, c);
             addTimer(s, c);
             addTimer(s, c);
         },
         true, true, 1, 1},
        {"paused",
         [](Scheduler& s, Counter& c) {
             addUpdate(s, c);
             addTimer(s, c);
             s.pauseTarget(&c);
         },
         true, true, 0, 0},
        {"paused and resumed",
         [](Scheduler& s, Counter& c) {
             addUpdate(s, c);
             addTimer(s, c);
             s.pauseTarget(&c);
             s.resumeTarget(&c);
         },
         true, true, 1, 1},
        {"a timer that ran out last frame, then a new one",
         [](Scheduler& s, Counter& c) {
             addTimer(s, c, 0);
             s.update(kFrame);  // fires once and is gone
             c.ticks = 0;
             addTimer(s, c);
         },
         false, true, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Scheduler s;
        Counter c;
        k.before(s, c);
        s.update(kFrame);
        EXPECT_EQ(s.hasUpdate(&c), k.hasUpdate);
        EXPECT_EQ(s.isScheduled(&c, "tick"), k.hasTimer);
        EXPECT_EQ(c.updates, k.updates);
        EXPECT_EQ(c.ticks, k.ticks);
    }
}

TEST(Scheduler, ChangesMadeInsideACallbackAreFoundLater) {
    Scheduler s;
    Counter self, other;
    // Once: removes itself, registers again (from the next frame on) and
    // gives another target an update and a timer.
    bool once = true;
    s.scheduleUpdate(&self, 0, false, [&](float) {
        ++self.updates;
        if (!once) return;
        once = false;
        s.unscheduleUpdate(&self);
        addUpdate(s, self);
        addUpdate(s, other);
        addTimer(s, other);
    });
    s.update(kFrame);
    EXPECT_EQ(self.updates, 1);
    EXPECT_EQ(other.updates, 0);  // registered during the frame: from the next on

    s.update(kFrame);
    EXPECT_EQ(self.updates, 2);
    EXPECT_EQ(other.updates, 1);
    EXPECT_EQ(other.ticks, 1);

    s.pauseTarget(&other);
    s.update(kFrame);
    EXPECT_EQ(other.updates, 1);
    EXPECT_EQ(other.ticks, 1);

    s.unscheduleAllForTarget(&other);
    s.resumeTarget(&other);
    s.update(kFrame);
    EXPECT_FALSE(s.hasUpdate(&other));
    EXPECT_FALSE(s.isScheduled(&other, "tick"));
    EXPECT_EQ(other.updates, 1);
    EXPECT_EQ(self.updates, 4);

    s.unscheduleUpdate(&self);
    EXPECT_FALSE(s.hasUpdate(&self));
    addUpdate(s, self);  // a target that held nothing and holds again
    s.update(kFrame);
    EXPECT_EQ(self.updates, 5);
}

}  // namespace
