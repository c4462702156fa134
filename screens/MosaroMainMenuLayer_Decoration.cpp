// The menu's water: corner plants that greet and splash, ripples where the
// player taps, and two fish that swim between random points and dart away
// from a nearby tap.
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "core/MosaroGameManager.h"
#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutActions.h"
#include "screens/MosaroMainMenuLayer.h"

namespace {

constexpr const char* kDrop = "shuidixialuo.mp3";
// Seconds until the greeting plays by itself; a tap before that plays it at once.
constexpr float kIntroDelay = 3.0f;
constexpr float kTurnSeconds = 0.1f;
// Ripples from taps and drops lie above the fish (20) and just below the corner plants (30); a
// ripple made by a fish lies under it at 19.
constexpr int kRippleZ = 29;
constexpr int kFishRippleZ = 19;
constexpr int kFishZ = 20;

// The platform generator's next number, modulo n.
long randomMod(long n) { return n > 0 ? lrand48() % n : 0; }

}  // namespace

// Subtracts the mathematical angle from 180, because the fish pictures face left and rotation runs
// clockwise. A target up and to the right at (10, 10) has angle 45 and gives 135; one straight
// down has -90 and gives 270.
float MosaroMainMenuLayer::getRotationToTarget(const vm::Vec2& from, const vm::Vec2& to) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    // On a level line atan2 can return 180 or -180 for a leftward target, depending on the sign of
    // a tiny dy, giving 0 or 360. This settles on 0; two equal points give 180.
    if (std::fabs(dy) < 0.01f) return dx < 0 ? 0.0f : 180.0f;
    return 180.0f - std::atan2(dy, dx) * 180.0f / std::numbers::pi_v<float>;
}

// A whole-numbered point from 0 up to, but not including, the visible width and height. A side of
// zero gives 0, as randomMod avoids dividing by it.
vm::Vec2 MosaroMainMenuLayer::getRandomTargetPos() const {
    const vm::Size size = vm::Director::getInstance()->getVisibleSize();
    // One draw per statement: arguments are evaluated in an order the
    // compiler picks, and a seeded run must draw the same on every build.
    const long x = randomMod(long(size.width));
    const long y = randomMod(long(size.height));
    return vm::Vec2(float(x), float(y));
}

void MosaroMainMenuLayer::buildDecorations(float w, float h) {
    // A corner whose armature cannot be created stays null; playCorner and the check below allow
    // for that.
    bottomLeft_ = addCorner("bottomleft", {-160, 0}, "hs_startanim1");
    bottomRight_ = addCorner("bottomright", {w + 120, 50}, "startanim1");
    topLeft_ = addCorner("topleft", {-115, h}, "startanim1");
    topRight_ = addCorner("topright", {w + 210, h - 20}, "startanim1");
    if (topLeft_)
        topLeft_->getAnimation()->setFrameEventCallFunc(
            [this](vm::Bone* bone, const std::string& event, int origin, int current) {
                onFrameEvent(bone, event, origin, current);
            });
    // A tap may have played the greeting by then; playIntro ignores the second call.
    scheduleOnce([this](float) { playIntro(); }, kIntroDelay, "intro");

    // Tap areas of the corners, measured from the bottom left. At 720 x 1280 the top left one
    // spans x 0 to 400 and y 1080 to 1280, the top right one x 640 to 720.
    topLeftArea_ = vm::Rect(0, h - 200, 400, 200);
    topRightArea_ = vm::Rect(w - 80, h - 200, 80, 200);
    bottomLeftArea_ = vm::Rect(0, 0, 400, 250);
    bottomRightArea_ = vm::Rect(w - 160, 60, 160, 200);

    // The numbers are base speeds in points per second. The fish draw from the shared generator,
    // so swapping these two lines changes a seeded run.
    fishOne_ = makeFish(40);
    fishTwo_ = makeFish(30);
}

vm::Armature* MosaroMainMenuLayer::addCorner(const std::string& name, vm::Vec2 at, const std::string& first) {
    vm::Armature* corner = vm::Armature::create(name);
    if (!corner) return nullptr;
    corner->setPosition(at);
    // Set before the first movement is played, so that its events already reach animationEvent.
    corner->getAnimation()->setMovementEventCallFunc(
        [this](vm::Armature* a, vm::MovementEventType type, const std::string& movement) {
            animationEvent(a, type, movement);
        });
    corner->getAnimation()->play(first);
    addChild(corner, 30);
    return corner;
}

void MosaroMainMenuLayer::playCorner(vm::Armature* corner, const std::string& movement) {
    if (corner) corner->getAnimation()->play(movement);
}

void MosaroMainMenuLayer::playIntro() {
    // The timer and each tap both come here; only the first call has an effect.
    if (introPlayed_) return;
    introPlayed_ = true;
    playCorner(bottomLeft_, "hs_startanim4");
}

// Makes all four corners splash together. The flag keeps taps from restarting a corner or starting
// another big splash until animationEvent clears it.
void MosaroMainMenuLayer::startBigSplash() {
    playCorner(bottomRight_, "startanim2");
    playCorner(topLeft_, "startanim2");
    playCorner(topRight_, "startanim2");
    playCorner(bottomLeft_, "hs_startanim5");
    cornerShowRunning_ = true;
}

// Adds a ripple that removes itself when its movement completes. It does not touch liveRipples_:
// the caller has to count a ripple for which this returns true, since animationEvent subtracts one
// at the end.
bool MosaroMainMenuLayer::addRipple(const std::string& name, vm::Vec2 at, int z) {
    vm::Armature* ripple = vm::Armature::create(name);
    if (!ripple) return false;
    ripple->setPosition(at);
    ripple->getAnimation()->setMovementEventCallFunc(
        [this](vm::Armature* a, vm::MovementEventType type, const std::string& movement) {
            animationEvent(a, type, movement);
        });
    ripple->getAnimation()->play("lianyianim2");
    addChild(ripple, z);
    return true;
}

// Claims the touch; the work is done when it ends.
bool MosaroMainMenuLayer::onTouchBegan(vm::Touch*) { return true; }

void MosaroMainMenuLayer::onTouchEnded(vm::Touch* touch) {
    const vm::Vec2 at = touch->getLocation();
    playIntro();
    // Only a fully opened panel is closed, the same test as in onBtnHide, so a tap does not
    // interrupt the opening movement.
    if (panelShown_ && leaderboardButton_ && leaderboardButton_->getOpacity() == 255) hidePanel();

    if (liveRipples_ < kMaxRipples) {
        ++liveRipples_;
        // The count already includes this tap. With three ripples alive the fourth starts the big
        // splash, as would the eighth and twelfth, unless a splash is still running.
        const bool splash = liveRipples_ % 4 == 0 && !cornerShowRunning_;
        if (splash) startBigSplash();
        // A ripple that cannot be made is not counted, so missing pictures
        // never use up the ripple allowance.
        if (!addRipple(splash ? "lianyi_2" : "lianyi", at, kRippleZ)) --liveRipples_;
        MosaroGameManager::playSoundEffect(kDrop);
    }

    // A big splash started just above has set the flag, so the touched corner is not played twice
    // for one tap.
    if (!cornerShowRunning_) {
        if (topLeftArea_.containsPoint(at)) playCorner(topLeft_, "startanim2");
        else if (topRightArea_.containsPoint(at)) playCorner(topRight_, "startanim2");
        else if (bottomLeftArea_.containsPoint(at)) playCorner(bottomLeft_, "hs_startanim5");
        else if (bottomRightArea_.containsPoint(at)) playCorner(bottomRight_, "startanim2");
    }
    // The tap has made its own ripple, so the startled fish adds none.
    startleFishNear(at, false);
}

void MosaroMainMenuLayer::animationEvent(vm::Armature* armature, vm::MovementEventType type,
                                         const std::string& movement) {
    // Other events, such as the start of a movement, must not trigger the changes below.
    if (type != vm::MovementEventType::COMPLETE || !armature) return;
    if (movement == "hs_startanim4" || movement == "hs_startanim5") {
        armature->getAnimation()->play("hs_startanim3");
    } else if (movement == "startanim2") {
        armature->getAnimation()->play("startanim1");
        // The first of the three corners playing this movement to finish ends the show for all;
        // the bottom left one uses other names and does not clear the flag.
        cornerShowRunning_ = false;
    } else if (movement == "lianyianim2" || movement == "lianyianim1") {
        // Takes the finished ripple out of the menu and gives its place back to the allowance. The
        // armature is not used after this.
        armature->removeFromParent();
        --liveRipples_;
    }
}

// Handles the drop that falls from the top left plant, the one corner with a frame callback. It
// acts like a tap at a fixed point: (200, 1000) on a height of 1280.
void MosaroMainMenuLayer::onFrameEvent(vm::Bone*, const std::string& event, int, int) {
    if (event != "shuidiluoxia") return;
    const float h = vm::Director::getInstance()->getVisibleSize().height;
    const vm::Vec2 at(200, h - 280);
    MosaroGameManager::playSoundEffect(kDrop);
    if (addRipple("lianyi", at, kRippleZ)) ++liveRipples_;
    startleFishNear(at, true);
}

// The limit itself is excluded: a fish 64 across and 48 up from the point is exactly 80 away and
// stays calm, one 60 and 40 away (about 72) darts off.
void MosaroMainMenuLayer::startleFishNear(vm::Vec2 at, bool withRipple) {
    for (vm::Armature* fish : {fishOne_, fishTwo_})
        if (fish && fish->getPosition().distance(at) < kStartleDistance) fishRotateWithHighSpeed(fish, withRipple);
}

// ---- fish ----

vm::Armature* MosaroMainMenuLayer::makeFish(int baseSpeed) {
    // Picks the kind by weight: 0 to 49 gives yu3 (50 %), 50 to 79 yu (30 %), 80 to 99 yu2 (20 %).
    const long r = randomMod(100);
    const char* kind = r <= 49 ? "yu3" : (r <= 79 ? "yu" : "yu2");
    const vm::Vec2 start = getRandomTargetPos();
    vm::Armature* fish = vm::Armature::create(kind);
    if (!fish) return nullptr;
    fish->setPosition(start);
    fish->getAnimation()->play("Animation1");
    fish->getAnimation()->setSpeedScale(1);
    addChild(fish, kFishZ);
    fish->setScale(0.86f);
    // The tag carries the base speed; update and fishRotateWithHighSpeed read it back for later
    // swims.
    fish->setTag(baseSpeed);
    const vm::Vec2 target = getRandomTargetPos();
    fish->setRotation(getRotationToTarget(start, target));
    // Distance over speed: 400 points at 40 per second take 10 seconds. A base speed of 0 must not
    // be passed.
    const float seconds = start.distance(target) / float(baseSpeed);
    fish->runAction(vm::Sequence::create({vm::Delay::create(0.2f), vm::MoveTo::create(seconds, target),
                                          vm::CallFunction::create([this, fish] { pushToFishList(fish); })}));
    return fish;
}

// Marks a fish as waiting for a new target. It is listed once at most, as a second entry would
// make update start two swims on it at the same time.
void MosaroMainMenuLayer::pushToFishList(vm::Armature* fish) {
    for (vm::Armature* listed : fishList_)
        if (listed == fish) return;
    fishList_.push_back(fish);
}

// Runs one swim as a sequence: turn, optional ripple, straight move, then back to the waiting
// list. That last step keeps the fish going, since update only moves listed fish.
void MosaroMainMenuLayer::swimTo(vm::Armature* fish, vm::Vec2 target, float speed, bool withRipple) {
    const vm::Vec2 from = fish->getPosition();
    const float seconds = speed > 0 ? from.distance(target) / speed : 0.0f;
    std::vector<vm::FiniteTimeAction*> steps;
    steps.push_back(vm::RotateTo::create(kTurnSeconds, getRotationToTarget(from, target)));
    if (withRipple)
        steps.push_back(vm::CallFunction::create([this, fish] {
            // Read when the step runs, after the turn but before the move, so the ripple appears
            // where the fish sets off.
            if (addRipple("lianyi", fish->getPosition(), kFishRippleZ)) ++liveRipples_;
        }));
    steps.push_back(vm::MoveTo::create(seconds, target));
    steps.push_back(vm::CallFunction::create([this, fish] { pushToFishList(fish); }));
    fish->runAction(vm::Sequence::create(steps));
}

void MosaroMainMenuLayer::update(float) {
    std::vector<vm::Armature*> waiting;
    // Empties the list before the loop, so each waiting fish is sent off once and a fish that
    // returns during it is kept for a later frame.
    waiting.swap(fishList_);
    for (vm::Armature* fish : waiting) {
        const vm::Vec2 target = getRandomTargetPos();
        const long extra = randomMod(30);
        // Base speed plus 0 to 29: a fish of base speed 40 swims at 40 to 69.
        swimTo(fish, target, float(fish->getTag() + extra), true);
    }
}

void MosaroMainMenuLayer::fishRotateWithHighSpeed(vm::Armature* fish, bool withRipple) {
    if (!fish) return;
    // Also drops the pending last step of the old swim, which would otherwise list the fish in the
    // middle of its dart.
    fish->stopAllActions();
    // A startled fish is swimming again, not waiting.
    std::erase(fishList_, fish);
    const vm::Vec2 target = getRandomTargetPos();
    const long extra = randomMod(30);
    // The extra 80 makes the dart: base speed 40 gives 120 to 149 points per second.
    swimTo(fish, target, float(fish->getTag() + extra + 80), withRipple);
}
