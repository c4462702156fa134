// Tweens: timed changes of one node property. Each applies its exact final
// value when it finishes.
#pragma once
#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace vm {

// Gives each tween the values it needs to turn progress into one property. create() hands its
// arguments to init(), which stores the goal and sets the duration (a negative one becomes 0);
// startWithTarget() then ties the tween to a node, and the ActionInterval clock drives update(t)
// up to t = 1. The To kinds hold an absolute goal, the By kinds an amount of change beside a start
// value. The moves alone override shiftPlaces(), as the other properties are not places on the
// screen.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& to) { return makeObject<MoveTo>(duration, to); }
    bool init(float d, const Vec2& to) { end_ = to; return initWithDuration(d); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Both ends shift, so the path keeps its length and direction: a move from 10 to 50 shifted by
    // 5 runs from 15 to 55.
    void shiftPlaces(const Vec2& by) override { start_ = start_ + by; end_ = end_ + by; }
protected:
    Vec2 start_, end_;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta) { return makeObject<MoveBy>(duration, delta); }
    bool init(float d, const Vec2& delta) { delta_ = delta; return initWithDuration(d); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Only the start shifts; delta_ is a distance and means the same after a new layout.
    void shiftPlaces(const Vec2& by) override { start_ = start_ + by; }
private:
    Vec2 start_, delta_;
};

class ScaleTo : public ActionInterval {
public:
    // Same value on both axes; the three-argument form sets them apart.
    static ScaleTo* create(float duration, float s) { return makeObject<ScaleTo>(duration, s, s); }
    static ScaleTo* create(float duration, float sx, float sy) { return makeObject<ScaleTo>(duration, sx, sy); }
    bool init(float d, float sx, float sy) { endX_ = sx; endY_ = sy; return initWithDuration(d); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
private:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float s) { return makeObject<ScaleBy>(duration, s, s); }
    static ScaleBy* create(float duration, float sx, float sy) { return makeObject<ScaleBy>(duration, sx, sy); }
    bool init(float d, float sx, float sy) { byX_ = sx; byY_ = sy; return initWithDuration(d); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
private:
    float startX_ = 1, startY_ = 1, byX_ = 1, byY_ = 1;
};

// Turns the shorter way to the given angle (degrees, clockwise).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees) { return makeObject<RotateTo>(duration, degrees); }
    bool init(float d, float deg) { dst_ = deg; return initWithDuration(d); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
private:
    float start_ = 0, dst_ = 0, diff_ = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees) { return makeObject<RotateBy>(duration, degrees); }
    bool init(float d, float deg) { by_ = deg; return initWithDuration(d); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
private:
    float start_ = 0, by_ = 0;
};

class FadeTo : public ActionInterval {
public:
    // A byte holds 0 to 255; a larger int passed here wraps, 256 becoming 0.
    static FadeTo* create(float duration, uint8_t opacity) { return makeObject<FadeTo>(duration, opacity); }
    bool init(float d, uint8_t o) { to_ = o; return initWithDuration(d); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    uint8_t from_ = 255, to_ = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration) { return makeObject<FadeIn>(duration); }
    // The FadeTo:: prefix is needed, as this init hides the two-argument one.
    bool init(float d) { return FadeTo::init(d, 255); }
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration) { return makeObject<FadeOut>(duration); }
    bool init(float d) { return FadeTo::init(d, 0); }
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b) {
        // Packed into one Color3B to match init()'s single colour parameter.
        return makeObject<TintTo>(duration, Color3B{r, g, b});
    }
    bool init(float d, Color3B c) { to_ = c; return initWithDuration(d); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
private:
    Color3B from_, to_;
};

// Waits.
class Delay : public ActionInterval {
public:
    static Delay* create(float duration) { return makeObject<Delay>(duration); }
    bool init(float d) { return initWithDuration(d); }
    // Nothing to apply: only the clock inherited from ActionInterval matters, and in a Sequence
    // the time beyond the wait goes to the next step.
    void update(float) override {}
};

}  // namespace vm
