// ArmatureAnimation: the movement player of one armature. It plays a named
// movement (looping as authored unless told otherwise), advances it by the
// armature's frame update times the speed scale, poses the bones, and sends
// movement events (start, complete, loop complete, with the movement name)
// and frame events (bone, event name, authored frame, current frame) to the
// game's callbacks. A callback may play another movement, stop, or remove
// the armature (or its parent) from the scene: the rest of that frame's
// events are then dropped and nothing touches a destroyed node.
// Depends on: anim/MovementEvaluator, base (Ref, AssetReport).
#pragma once
#include <functional>
#include <string>

#include "engine/anim/MovementEvaluator.h"

namespace vm {

class Armature;
class Bone;

class ArmatureAnimation {
public:
    using MovementEventCallback =
        std::function<void(Armature* armature, MovementEventType type, const std::string& movementName)>;
    using FrameEventCallback = std::function<void(Bone* bone, const std::string& eventName,
                                                  int originFrameIndex, int currentFrameIndex)>;

    explicit ArmatureAnimation(Armature* owner) : owner_(owner) {}
    ArmatureAnimation(const ArmatureAnimation&) = delete;
    ArmatureAnimation& operator=(const ArmatureAnimation&) = delete;

    // Starts `movementName` at frame 0 and shows its first pose now. loop:
    // -1 as authored, 0 once, 1 forever. An unknown name changes nothing and
    // is reported once.
    void play(const std::string& movementName, int loop = -1);
    // Ends the movement where it stands; no further events.
    void stop();
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    // Playing and not yet complete (a looping movement never completes).
    bool isPlaying() const;
    bool isComplete() const;
    const std::string& getCurrentMovementID() const { return current_; }
    int getCurrentFrameIndex() const { return evaluator_.currentFrameIndex(); }
    bool hasMovement(const std::string& movementName) const;

    // Multiplies the time step: 0.5 plays at half speed. Negative counts as 0.
    void setSpeedScale(float scale) { speed_ = scale > 0 ? scale : 0.0f; }
    float getSpeedScale() const { return speed_; }

    void setMovementEventCallFunc(MovementEventCallback cb) { movementCallback_ = std::move(cb); }
    void setFrameEventCallFunc(FrameEventCallback cb) { frameCallback_ = std::move(cb); }

    // The armature's frame update.
    void update(float dt);
    const MovementEvaluator& evaluator() const { return evaluator_; }

private:
    Armature* owner_;  // owns this object
    MovementEvaluator evaluator_;
    std::string current_;
    unsigned generation_ = 0;  // bumped by play and stop, so stale events are dropped
    float speed_ = 1;
    bool paused_ = false;
    MovementEventCallback movementCallback_;
    FrameEventCallback frameCallback_;
};

}  // namespace vm
