// Easing: wraps a tween and reshapes its progress curve. The wrapped tween
// still ends on its exact final value.
#pragma once
#include <functional>

#include "engine/actions/Action.h"

namespace vm {

// Changes the pace of a tween without changing its length or its end. The wrapper copies the inner
// duration at init, so it can stand where an ActionInterval is expected, even inside another
// EaseAction. Start, stop and place shifts are passed to the retained inner action, whose own
// step() is not used.
class EaseAction : public ActionInterval {
public:
    using Curve = float (*)(float t, float rate);
    // A null inner action or curve makes init() fail.
    static EaseAction* create(ActionInterval* inner, Curve curve, float rate = 0) {
        return makeObject<EaseAction>(inner, curve, rate);
    }
    bool init(ActionInterval* inner, Curve curve, float rate);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    void shiftPlaces(const Vec2& by) override;
    ~EaseAction() override;
private:
    ActionInterval* inner_ = nullptr;
    Curve curve_ = nullptr;
    // Read by the curves in and out; the other curves here ignore it.
    float rate_ = 0;
};

namespace easing {
float sineIn(float t, float);
float sineOut(float t, float);
float sineInOut(float t, float);
float exponentialIn(float t, float);
float exponentialOut(float t, float);
float in(float t, float rate);   // t^rate
float out(float t, float rate);  // t^(1/rate)
float backOut(float t, float);
}  // namespace easing

inline EaseAction* EaseSineIn(ActionInterval* a) { return EaseAction::create(a, easing::sineIn); }
inline EaseAction* EaseSineOut(ActionInterval* a) { return EaseAction::create(a, easing::sineOut); }
inline EaseAction* EaseSineInOut(ActionInterval* a) { return EaseAction::create(a, easing::sineInOut); }
inline EaseAction* EaseExponentialIn(ActionInterval* a) { return EaseAction::create(a, easing::exponentialIn); }
inline EaseAction* EaseExponentialOut(ActionInterval* a) { return EaseAction::create(a, easing::exponentialOut); }
// With rate 2, progress 0.5 becomes 0.25: a slow start.
inline EaseAction* EaseIn(ActionInterval* a, float rate) { return EaseAction::create(a, easing::in, rate); }
// With rate 2, a quarter of the time gives half the change (0.25^0.5 = 0.5). The rate must not be
// 0, as the curve divides by it.
inline EaseAction* EaseOut(ActionInterval* a, float rate) { return EaseAction::create(a, easing::out, rate); }
inline EaseAction* EaseBackOut(ActionInterval* a) { return EaseAction::create(a, easing::backOut); }

}  // namespace vm
