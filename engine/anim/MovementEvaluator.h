// MovementEvaluator: plays one movement over time without any node. It keeps
// the playhead, reports what happens on each step (start, frame events,
// loop complete, complete) in order, and computes the bones' pose at the
// playhead. The armature node drives one per playing movement.
// Depends on: anim/ArmatureData, base/Geometry.
#pragma once
#include <vector>

#include "engine/anim/ArmatureData.h"

namespace vm {

enum class MovementEventType { START, COMPLETE, LOOP_COMPLETE };

struct MovementOccurrence {
    enum class Kind { Start, FrameEvent, LoopComplete, Complete };
    Kind kind = Kind::Start;
    const FrameEventData* event = nullptr;  // FrameEvent only
    int currentFrame = 0;                   // the playhead's whole frame after the step
};

// A bone placed in the armature's space, with its parents applied.
struct BoneWorldPose {
    AffineTransform transform;
    float opacity = 255;
    int display = -1;
};

class MovementEvaluator {
public:
    // A step covers at most this many pass ends; the rest is skipped.
    static constexpr int kMaxPassesPerStep = 1000;
    // Playhead positions this close below a frame count as on it, so float
    // time steps cannot lose a frame to rounding.
    static constexpr double kFrameEpsilon = 1e-4;

    MovementEvaluator() = default;
    MovementEvaluator(const MovementData* movement, bool loop) { reset(movement, loop); }

    // Puts the playhead at frame 0 of `movement` (null: nothing plays).
    void reset(const MovementData* movement, bool loop);
    // Advances by `seconds` (negative counts as 0) and appends what happened.
    void advance(double seconds, std::vector<MovementOccurrence>& out);

    const MovementData* movement() const { return movement_; }
    bool isLooping() const { return loop_; }
    bool hasStarted() const { return started_; }
    bool isFinished() const { return finished_; }
    double frame() const { return frame_; }  // within the current pass, 0..duration
    int currentFrameIndex() const;
    int completedPasses() const { return passes_; }

    // Local pose of every bone at the playhead (defaults for untracked bones).
    void pose(const ArmatureData& armature, std::vector<BonePose>& out) const;

    static BonePose trackPose(const BoneTrack& track, double frame);
    static float ease(TweenCurve curve, float t);
    static AffineTransform localTransform(const BonePose& pose);
    // Applies parents (listed before children) to local poses.
    static void composeBones(const ArmatureData& armature, const std::vector<BonePose>& local,
                             std::vector<BoneWorldPose>& out);

private:
    const MovementData* movement_ = nullptr;
    bool loop_ = false;
    bool started_ = false;
    bool finished_ = false;
    double frame_ = 0;
    size_t nextEvent_ = 0;  // first event of this pass not yet reported
    int passes_ = 0;
};

}  // namespace vm
