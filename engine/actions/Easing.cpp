// Easing curves; see Easing.h.
#include "engine/actions/Easing.h"

#include <cmath>

#include "engine/base/Geometry.h"

namespace vm {

namespace easing {
// Maps linear progress onto curves and feeds the result to a wrapped tween. EaseAction runs the
// clock itself and calls the inner tween's update() directly, so the inner action has to be
// started along with it.
float sineIn(float t, float) { return -std::cos(t * kPi * 0.5f) + 1.0f; }
float sineOut(float t, float) { return std::sin(t * kPi * 0.5f); }
float sineInOut(float t, float) { return -0.5f * (std::cos(kPi * t) - 1.0f); }
float exponentialIn(float t, float) { return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)) - 0.001f; }
// The formula gives about 0.999 at t = 1, hence the exact case.
float exponentialOut(float t, float) { return t == 1.0f ? 1.0f : -std::pow(2.0f, -10.0f * t) + 1.0f; }
float in(float t, float rate) { return std::pow(t, rate); }
float out(float t, float rate) { return std::pow(t, 1.0f / rate); }
float backOut(float t, float) {
    const float overshoot = 1.70158f;
    t -= 1.0f;
    // t now runs from -1 to 0. Halfway, -0.5 gives about 1.088: past the end before settling on 1.
    return t * t * ((overshoot + 1.0f) * t + overshoot) + 1.0f;
}
}  // namespace easing

bool EaseAction::init(ActionInterval* inner, Curve curve, float rate) {
    if (!inner || !curve) return false;
    inner_ = inner;
    inner_->retain();
    curve_ = curve;
    rate_ = rate;
    return initWithDuration(inner->getDuration());
}

EaseAction::~EaseAction() {
    if (inner_) inner_->release();
}

void EaseAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

// A curve may miss 1 at the end (exponentialIn gives 0.999), so 1 is passed directly.
void EaseAction::update(float t) { inner_->update(t >= 1.0f ? 1.0f : curve_(t, rate_)); }

void EaseAction::stop() { inner_->stop(); }

}  // namespace vm

namespace vm {
void EaseAction::shiftPlaces(const Vec2& by) {
    if (inner_) inner_->shiftPlaces(by);
}
}  // namespace vm
