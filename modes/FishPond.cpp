/*
 * Keeps the fish moving through a loop of actions and a queue. A swim is a sequence run on the
 * fish itself: turn, glide to a random point, then join queue_. update() empties that queue and
 * starts the next swims, so a fish rests until update() is called. A touch nearby cuts a swim
 * short and starts a faster one at once. attach() has to come first, since without a host no fish
 * or ripple is made.
 */
#include "modes/FishPond.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/scene/Director.h"

namespace {

constexpr int kFishTags[] = {40, 35};

float randomExtraSpeed() { return static_cast<float>(lrand48() % 30); }

}  // namespace

void FishPond::attach(vm::Node* host, MovementHandler onMovement) {
    host_ = host;
    onMovement_ = std::move(onMovement);
}

vm::Vec2 FishPond::randomTarget() {
    // Anywhere the window shows: beside a centred game the fish swim the sides too.
    const vm::Rect bounds = vm::Director::getInstance()->getCanvasBounds();
    // At least 1, so the remainder below never divides by zero on an empty canvas.
    const long w = std::max(1L, static_cast<long>(bounds.size.width));
    const long h = std::max(1L, static_cast<long>(bounds.size.height));
    const long x = lrand48() % w;
    const long y = lrand48() % h;
    return {bounds.origin.x + static_cast<float>(x), bounds.origin.y + static_cast<float>(y)};
}

// A target level with the fish, or less than 0.01 below it, gives exactly 0 or 180, so a leftward
// swim doesn't come out just under 360.
float FishPond::rotationToTarget(const vm::Vec2& from, const vm::Vec2& to) {
    // The fish art faces left.
    if (to.y <= from.y && std::fabs(to.y - from.y) < 0.01f) return from.x > to.x ? 0.0f : 180.0f;
    // The x difference is reversed because 0 degrees means left: a target straight above gives 90,
    // one straight below gives -90, which becomes 270.
    float degrees = vm::radiansToDegrees(std::atan2(to.y - from.y, from.x - to.x));
    if (degrees < 0) degrees += 360.0f;
    if (degrees >= 360.0f) degrees -= 360.0f;
    return degrees;
}

vm::Armature* FishPond::addRipple(const vm::Vec2& p, float scale) {
    if (!host_) return nullptr;
    vm::Armature* ripple = vm::Armature::create("lianyi");
    if (!ripple) return nullptr;
    ripple->setPosition(p);
    ripple->setScale(scale);
    host_->addChild(ripple, kRippleZ);
    // Set before play() so that no event of the movement can come ahead of its handler.
    if (onMovement_) ripple->getAnimation()->setMovementEventCallFunc(onMovement_);
    ripple->getAnimation()->play("lianyianim2", 0);
    return ripple;
}

void FishPond::createFishes() {
    if (!host_) return;
    for (int tag : kFishTags) {
        // Out of 0 to 99: half "yu3", 30 in 100 "yu" (50 to 79), the rest "yu2".
        const long pick = lrand48() % 100;
        const char* name = pick < 50 ? "yu3" : pick < 80 ? "yu" : "yu2";
        vm::Armature* fish = vm::Armature::create(name);
        if (!fish) continue;
        // The tag is read back later as the base speed in units per second.
        fish->setTag(tag);
        fish->setScale(0.6f);
        fish->setPosition(randomTarget());
        host_->addChild(fish, kFishZ);
        fish->getAnimation()->play("Animation1");
        fishes_.push_back(fish);
        fish->runAction(vm::Sequence::create({vm::Delay::create(0.2f), vm::CallFunction::create([this, fish] {
                                                  swim(fish, static_cast<float>(fish->getTag()), false);
                                              })}));
    }
}

void FishPond::swim(vm::Armature* fish, float speed, bool leaveRipple) {
    const vm::Vec2 from = fish->getPosition();
    const vm::Vec2 target = randomTarget();
    if (leaveRipple) addRipple(from, 0.6f);
    // 200 units at speed 40 take 5 seconds; a speed of zero gives no duration instead of a
    // division by zero.
    const float seconds = speed > 0 ? from.distance(target) / speed : 0.0f;
    fish->runAction(vm::Sequence::create({vm::RotateTo::create(0.1f, rotationToTarget(from, target)),
                                          vm::MoveTo::create(seconds, target),
                                          vm::CallFunction::create([this, fish] { pushToFishList(fish); })}));
}

void FishPond::fishRotateWithHighSpeed(vm::Armature* fish) {
    if (!fish) return;
    // This also drops the old swim's last step, which would otherwise queue the fish a second
    // time.
    fish->stopAllActions();
    // A fish waiting for its next swim takes this one instead.
    queue_.erase(std::remove(queue_.begin(), queue_.end(), fish), queue_.end());
    // For tag 40 this is 120 to 149 units per second.
    swim(fish, static_cast<float>(fish->getTag()) + randomExtraSpeed() + kFastBonus, true);
}

void FishPond::scareFishNear(const vm::Vec2& p) {
    const std::vector<vm::Armature*> nearby = fishes_;
    for (vm::Armature* fish : nearby)
        if (fish->getPosition().distance(p) < kReach) fishRotateWithHighSpeed(fish);
}

void FishPond::pushToFishList(vm::Armature* fish) { queue_.push_back(fish); }

void FishPond::update() {
    std::vector<vm::Armature*> waiting;
    // Emptied before the loop, so a fish queued meanwhile waits for the next update() and the list
    // being walked stays unchanged.
    waiting.swap(queue_);
    for (vm::Armature* fish : waiting) swim(fish, static_cast<float>(fish->getTag()) + randomExtraSpeed(), true);
}
