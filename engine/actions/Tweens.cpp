// Tweens; see Tweens.h.
#include "engine/actions/Tweens.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace vm {

// Turns progress t into property values on the target node. Each startWithTarget() records the
// node's current value, and update() computes from that record instead of adding to the last
// frame, so rounding does not build up. Changes made to the same property by other code are
// overwritten at the next update.
static float lerp(float a, float b, float t) { return a + (b - a) * t; }
static uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    // Rounds to nearest: from 0 to 255 at 0.5 gives 127.5 and so 128, where a plain cast would
    // give 127.
    return uint8_t(std::lround(float(a) + (float(b) - float(a)) * t));
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at start, not at creation, so a move later in a Sequence begins where the node then is.
    start_ = target->getPosition();
}
void MoveTo::update(float t) {
    if (t >= 1.0f) target_->setPosition(end_);
    else target_->setPosition(Vec2(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t)));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void MoveBy::update(float t) { target_->setPosition(start_ + delta_ * t); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (t >= 1.0f) target_->setScale(endX_, endY_);
    else target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleBy::update(float t) {
    // The factor runs from 1 to the given one: a start scale of 2 and a factor of 3 give 4 at
    // halfway and 6 at the end.
    target_->setScale(startX_ * lerp(1.0f, byX_, t), startY_ * lerp(1.0f, byY_, t));
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // fmod keeps the result between -360 and 360, so one correction below is enough. From 350 to
    // 10 the difference is -340, which becomes 20, and the node ends at 370.
    float diff = std::fmod(dst_ - start_, 360.0f);
    if (diff > 180.0f) diff -= 360.0f;
    if (diff < -180.0f) diff += 360.0f;
    diff_ = diff;
}
void RotateTo::update(float t) {
    // The exact end is the start plus the shorter turn; it looks like dst_.
    target_->setRotation(t >= 1.0f ? start_ + diff_ : start_ + diff_ * t);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateBy::update(float t) { target_->setRotation(start_ + by_ * t); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}
void FadeTo::update(float t) { target_->setOpacity(t >= 1.0f ? to_ : lerpByte(from_, to_, t)); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}
void TintTo::update(float t) {
    if (t >= 1.0f) target_->setColor(to_);
    else target_->setColor({lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)});
}

}  // namespace vm
