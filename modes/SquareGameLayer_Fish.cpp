// SquareGameLayer: the decoration: two fish swimming behind the board and the
// ripples left by touches and by the fish. No effect on play.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/scene/Director.h"
#include "modes/SquareGameLayer.h"

namespace {

// Keeps the decorative fish moving and draws ripples. A fish turns towards a random point, swims
// there at a steady speed and then joins fishQueue to wait. A scare cuts this short: it drops the
// current swim and any place in the queue, then starts a faster swim that leaves a ripple.
constexpr int kFishZ = 2;
constexpr int kRippleZ = 1;
constexpr int kFishTags[] = {40, 35};  // also the fish's base speed, units per second
constexpr float kFishReach = 80.0f;
constexpr float kFastBonus = 80.0f;

}  // namespace

vm::Vec2 SquareGameLayer::getRandomTargetPos() {
    const vm::Size visible = vm::Director::getInstance()->getVisibleSize();
    // At least 1, because the remainder below would divide by zero on an empty visible size.
    const long w = std::max(1L, static_cast<long>(visible.width));
    const long h = std::max(1L, static_cast<long>(visible.height));
    const long x = lrand48() % w;
    const long y = lrand48() % h;
    return {static_cast<float>(x), static_cast<float>(y)};
}

float SquareGameLayer::getRotationToTarget(const vm::Vec2& from, const vm::Vec2& to) {
    // The fish art faces left.
    if (to.y <= from.y && std::fabs(to.y - from.y) < 0.01f) return from.x > to.x ? 0.0f : 180.0f;
    // With x reversed for the left-facing art, a target to the left gives 0, straight up 90, right
    // 180 and straight down -90, which becomes 270.
    float degrees = vm::radiansToDegrees(std::atan2(to.y - from.y, from.x - to.x));
    if (degrees < 0) degrees += 360.0f;
    if (degrees >= 360.0f) degrees -= 360.0f;
    return degrees;
}

void SquareGameLayer::addRipple(const vm::Vec2& p, float scale, bool) {
    vm::Armature* ripple = vm::Armature::create("lianyi");
    if (!ripple) return;
    ripple->setPosition(p);
    ripple->setScale(scale);
    addChild(ripple, kRippleZ);
    // Attached before play so that the movement events of this ripple reach the layer.
    listenToMovements(ripple, false);
    ripple->getAnimation()->play("lianyianim2", 0);
}

void SquareGameLayer::createFishes() {
    for (int tag : kFishTags) {
        const long pick = lrand48() % 100;
        // Out of 100 draws, 50 give yu3, 30 yu and 20 yu2.
        const char* name = pick < 50 ? "yu3" : pick < 80 ? "yu" : "yu2";
        vm::Armature* fish = vm::Armature::create(name);
        if (!fish) continue;
        fish->setTag(tag);
        fish->setScale(0.6f);
        fish->setPosition(getRandomTargetPos());
        addChild(fish, kFishZ);
        fish->getAnimation()->play("Animation1");
        fishes.push_back(fish);
        fish->runAction(vm::Sequence::create({vm::Delay::create(0.2f), vm::CallFunction::create([this, fish] {
                                                  swimFish(fish, static_cast<float>(fish->getTag()), false);
                                              })}));
    }
}

void SquareGameLayer::swimFish(vm::Armature* fish, float speed, bool leaveRipple) {
    const vm::Vec2 from = fish->getPosition();
    const vm::Vec2 target = getRandomTargetPos();
    if (leaveRipple) {
        // A fish's ripple counts like a touch's: its end lowers rippleCount.
        addRipple(from, 0.6f, false);
    }
    // Time follows distance to hold the speed: 400 units at speed 40 take 10 seconds. A speed of
    // zero or less gives no duration instead of a division by zero.
    const float seconds = speed > 0 ? from.distance(target) / speed : 0.0f;
    fish->runAction(vm::Sequence::create({vm::RotateTo::create(0.1f, getRotationToTarget(from, target)),
                                          vm::MoveTo::create(seconds, target),
                                          vm::CallFunction::create([this, fish] { pushToFishList(fish); })}));
}

void SquareGameLayer::fishRotateWithHighSpeed(vm::Armature* fish) {
    if (!fish) return;
    // Also drops the old swim's closing callback, which would otherwise queue the fish while it is
    // already on its new way.
    fish->stopAllActions();
    // A fish waiting for its next swim takes this one instead.
    fishQueue.erase(std::remove(fishQueue.begin(), fishQueue.end(), fish), fishQueue.end());
    // The fish tagged 40 flees at 120 to 149 units per second, the one tagged 35 at 115 to 144.
    swimFish(fish, static_cast<float>(fish->getTag()) + static_cast<float>(lrand48() % 30) + kFastBonus, true);
}

void SquareGameLayer::scareFishNear(const vm::Vec2& p) {
    // Loops over a copy, so the scare calls cannot disturb the iteration.
    const std::vector<vm::Armature*> nearby = fishes;
    for (vm::Armature* fish : nearby)
        if (fish->getPosition().distance(p) < kFishReach) fishRotateWithHighSpeed(fish);
}

void SquareGameLayer::pushToFishList(vm::Armature* fish) { fishQueue.push_back(fish); }
