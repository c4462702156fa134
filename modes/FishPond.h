// FishPond: the decoration shared by the game screens: two fish swimming at
// random behind the board, the ripples they leave and the touch ripples, and
// the fast swim of a fish near a touch or a cleared cell. No effect on play.
// The host node owns the fish and ripples as children; the movement events
// of the ripples go to the host's handler (it counts and removes them).
// Depends on: engine scene, actions, anim.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/ArmatureAnimation.h"
#include "engine/base/Geometry.h"

namespace vm {
class Armature;
class Node;
}  // namespace vm

class FishPond {
public:
    using MovementHandler = std::function<void(vm::Armature*, vm::MovementEventType, const std::string&)>;
    static constexpr int kFishZ = 2;
    static constexpr int kRippleZ = 1;
    static constexpr float kReach = 80.0f;      // a touch this near sends a fish off fast
    static constexpr float kFastBonus = 80.0f;  // units per second added to a fast swim

    void attach(vm::Node* host, MovementHandler onMovement);
    // Two fish (tags 40 and 35, also their base speeds); the first swim waits 0.2 s.
    void createFishes();
    // A ripple "lianyi" playing "lianyianim2"; null when it cannot be made.
    vm::Armature* addRipple(const vm::Vec2& p, float scale);
    // Every fish within reach of `p` swims off fast.
    void scareFishNear(const vm::Vec2& p);
    void fishRotateWithHighSpeed(vm::Armature* fish);
    // Queues a fish that finished a swim; update() starts its next one.
    void pushToFishList(vm::Armature* fish);
    void update();

    // A random point on the visible canvas.
    static vm::Vec2 randomTarget();
    // Heading of a fish swimming from `from` to `to`, in [0, 360) degrees.
    static float rotationToTarget(const vm::Vec2& from, const vm::Vec2& to);

    const std::vector<vm::Armature*>& fishes() const { return fishes_; }
    const std::vector<vm::Armature*>& queue() const { return queue_; }

private:
    void swim(vm::Armature* fish, float speed, bool leaveRipple);

    vm::Node* host_ = nullptr;
    MovementHandler onMovement_;
    std::vector<vm::Armature*> fishes_;  // children of the host
    std::vector<vm::Armature*> queue_;
};
