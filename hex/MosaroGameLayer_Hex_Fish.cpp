// MosaroGameLayer_Hex: the decoration: two fish swimming behind the board and
// the ripples left by touches and by the fish. No effect on play.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/scene/Director.h"
#include "hex/MosaroGameLayer_Hex.h"

namespace {

constexpr int kFishZ = 2;
constexpr int kRippleZ = 1;
constexpr int kFishTags[] = {40, 35};  // also the fish's base speed, units per second
constexpr float kFastBonus = 80.0f;

}  // namespace

vm::Vec2 MosaroGameLayer_Hex::getRandomTargetPos() {
    const vm::Size visible = vm::Director::getInstance()->getVisibleSize();
    // At least 1, so that the remainder below never divides by zero. The results run from 0 to w -
    // 1 and 0 to h - 1.
    const long w = std::max(1L, static_cast<long>(visible.width));
    const long h = std::max(1L, static_cast<long>(visible.height));
    const long x = lrand48() % w;
    const long y = lrand48() % h;
    return {static_cast<float>(x), static_cast<float>(y)};
}

float MosaroGameLayer_Hex::getRotationToTarget(const vm::Vec2& from, const vm::Vec2& to) {
    // The fish art faces left.
    if (to.y <= from.y && std::fabs(to.y - from.y) < 0.01f) return from.x > to.x ? 0.0f : 180.0f;
    // The x difference is reversed so that a target straight to the left gives 0 degrees. Straight
    // up gives 90, and straight down gives -90, which the next step turns into 270.
    float degrees = vm::radiansToDegrees(std::atan2(to.y - from.y, from.x - to.x));
    if (degrees < 0) degrees += 360.0f;
    if (degrees >= 360.0f) degrees -= 360.0f;
    return degrees;
}

// Leaves nothing behind when the armature can't be created. Movement events go to animationEvent,
// as for the new-record animation.
void MosaroGameLayer_Hex::addRipple(const vm::Vec2& p, float scale) {
    vm::Armature* ripple = vm::Armature::create("lianyi");
    if (!ripple) return;
    ripple->setPosition(p);
    ripple->setScale(scale);
    addChild(ripple, kRippleZ);
    ripple->getAnimation()->setMovementEventCallFunc(
        [this](vm::Armature* a, vm::MovementEventType type, const std::string& name) {
            animationEvent(a, static_cast<int>(type), name);
        });
    ripple->getAnimation()->play("lianyianim2", 0);
}

void MosaroGameLayer_Hex::createFishes() {
    for (int tag : kFishTags) {
        const long pick = lrand48() % 100;
        // pick runs from 0 to 99: below 50 gives yu3, 50 to 79 gives yu and the last 20 give yu2.
        const char* name = pick < 50 ? "yu3" : pick < 80 ? "yu" : "yu2";
        vm::Armature* fish = vm::Armature::create(name);
        if (!fish) continue;
        fish->setTag(tag);
        fish->setScale(0.6f);
        fish->setPosition(getRandomTargetPos());
        addChild(fish, kFishZ);
        fish->getAnimation()->play("Animation1");
        fishes.push_back(fish);
        // The first swim uses the plain tag speed and leaves no ripple.
        fish->runAction(vm::Sequence::create(
            {vm::Delay::create(0.2f), vm::CallFunction::create([this, fish] { swimFish(fish, 0, false, false); })}));
    }
}

// One straight leg: turn towards a random point, swim there, then join fishQueue. It doesn't start
// the next leg itself.
void MosaroGameLayer_Hex::swimFish(vm::Armature* fish, float bonus, bool randomSpeed, bool leaveRipple) {
    const vm::Vec2 from = fish->getPosition();
    const vm::Vec2 target = getRandomTargetPos();
    // A startled fish with tag 40 gets 40 + 80 plus 0 to 29, so 120 to 149 units a second.
    const float speed = static_cast<float>(fish->getTag()) + (randomSpeed ? static_cast<float>(lrand48() % 30) : 0.0f) + bonus;
    if (leaveRipple) addRipple(from, 0.6f);
    // Dividing distance by speed keeps the pace the same for long and short legs: 600 units at
    // speed 40 take 15 s.
    const float seconds = speed > 0 ? from.distance(target) / speed : 0.0f;
    fish->runAction(vm::Sequence::create({vm::RotateTo::create(0.1f, getRotationToTarget(from, target)),
                                          vm::MoveTo::create(seconds, target),
                                          vm::CallFunction::create([this, fish] { pushToFishList(fish); })}));
}

void MosaroGameLayer_Hex::fishRotateWithHighSpeed(vm::Armature* fish) {
    if (!fish) return;
    // Also drops the closing call of the interrupted swim, so that swim can't queue the fish while
    // the new one is under way.
    fish->stopAllActions();
    // A fish waiting for its next swim starts this one instead.
    fishQueue.erase(std::remove(fishQueue.begin(), fishQueue.end(), fish), fishQueue.end());
    swimFish(fish, kFastBonus, true, true);
}

// Reached only at the end of a completed swim, which together with the removal in
// fishRotateWithHighSpeed keeps a fish from being queued twice.
void MosaroGameLayer_Hex::pushToFishList(vm::Armature* fish) { fishQueue.push_back(fish); }
