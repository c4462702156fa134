// Action: a timed change run on a node by the ActionManager.
//
// Timing under the fixed-step clock: an action started at any moment is
// first stepped in the next frame, with that frame's full dt. A timed action
// of duration d finishes on the first frame at which its accumulated time
// reaches d (within 1e-6 s), and then applies its exact final value. Time a
// finished step did not need is handed to the next step of a Sequence in the
// same frame, so "0.06 + 0.1 × i" chains fire on predictable frames.
#pragma once
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace vm {

class Node;

class Action : public Ref {
public:
    static constexpr double kTimeEpsilon = 1e-6;

    virtual void startWithTarget(Node* target);
    // Advances by dt seconds; returns the time left over once finished
    // (0 while still running). Must only be called after startWithTarget.
    virtual float step(float dt) = 0;
    virtual bool isDone() const { return done_; }
    virtual void stop() {}
    virtual float getDuration() const { return 0; }
    // The screen the target lives on was laid out again and the target moved
    // by `by`: the places this action moves it to (and from) move with it.
    // Nothing for an action that does not place its target.
    virtual void shiftPlaces(const Vec2& by) { (void)by; }

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Set when the action was removed from its manager (possibly while it was
    // being stepped); composite actions stop stepping their children then.
    void markCancelled() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }

protected:
    Action() = default;
    Node* target_ = nullptr;  // not retained: the manager keeps the target alive while stepping
    bool done_ = false;
    bool cancelled_ = false;
    int tag_ = -1;
};

// An action with a known duration (instant actions have 0).
class FiniteTimeAction : public Action {
public:
    float getDuration() const override { return duration_; }
protected:
    float duration_ = 0;
};

// A tween: progress t in [0, 1] drives update(t).
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    // Applies progress t (1 = the exact final value).
    virtual void update(float t) = 0;
    double getElapsed() const { return elapsed_; }
protected:
    bool initWithDuration(float d) { duration_ = d < 0 ? 0 : d; return true; }
    double elapsed_ = 0;
};

// Happens at once when reached; uses no time.
class ActionInstant : public FiniteTimeAction {
public:
    float step(float dt) override;
    virtual void execute() = 0;
};

}  // namespace vm
