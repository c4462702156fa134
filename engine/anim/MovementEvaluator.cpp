// MovementEvaluator: see MovementEvaluator.h.
#include "engine/anim/MovementEvaluator.h"

#include <algorithm>
#include <cmath>

namespace vm {

// Moves a playhead, counted in frames, through one movement and derives bone poses from it. Call
// reset first, then advance for each time step; pose reads the playhead, and composeBones turns
// its local poses into armature-space ones. The movement is held by plain pointer and the reported
// occurrences point into its event list, so it must outlive both.
void MovementEvaluator::reset(const MovementData* movement, bool loop) {
    movement_ = movement;
    loop_ = loop;
    started_ = false;
    finished_ = movement == nullptr;
    frame_ = 0;
    nextEvent_ = 0;
    passes_ = 0;
}

int MovementEvaluator::currentFrameIndex() const {
    if (!movement_) return 0;
    // The epsilon is added before rounding down, so 2.99995 counts as frame 3 rather than 2.
    return std::clamp(int(std::floor(frame_ + kFrameEpsilon)), 0, movement_->duration);
}

void MovementEvaluator::advance(double seconds, std::vector<MovementOccurrence>& out) {
    if (finished_) return;
    // The caller's vector may already hold entries; only those from this index on belong to this
    // step.
    size_t first = out.size();
    if (!started_) {
        started_ = true;
        out.push_back({MovementOccurrence::Kind::Start, nullptr, 0});
    }
    const MovementData& m = *movement_;
    const double duration = m.duration;
    if (seconds > 0) frame_ += seconds * m.frameRate;

    int passesThisStep = 0;
    for (;;) {
        // Stops at the first event not yet reached, so events must be sorted by frame. Running
        // before the pass-end check puts an event on the last frame ahead of LoopComplete or
        // Complete.
        while (nextEvent_ < m.events.size() && frame_ + kFrameEpsilon >= m.events[nextEvent_].frame) {
            out.push_back({MovementOccurrence::Kind::FrameEvent, &m.events[nextEvent_], 0});
            ++nextEvent_;
        }
        if (frame_ + kFrameEpsilon < duration) break;
        ++passes_;
        if (!loop_) {
            out.push_back({MovementOccurrence::Kind::Complete, nullptr, 0});
            // Pinning the playhead to the end makes later pose calls hold the final frame instead
            // of an overshoot.
            frame_ = duration;
            finished_ = true;
            break;
        }
        out.push_back({MovementOccurrence::Kind::LoopComplete, nullptr, 0});
        // With duration 10 and a playhead at 23, two passes end and frame 3 remains, with events
        // replayed in each pass. The max covers a pass that ended within epsilon: 9.99995 - 10
        // would be negative.
        frame_ = std::max(0.0, frame_ - duration);
        nextEvent_ = 0;
        if (++passesThisStep >= kMaxPassesPerStep) {
            // A stalled clock: drop the whole passes left, keep the phase.
            frame_ = std::fmod(frame_, duration);
            // A remainder within epsilon of the end would count as one more finished pass, so it
            // starts over at 0.
            if (frame_ + kFrameEpsilon >= duration) frame_ = 0;
        }
    }
    // Filled in last because every occurrence of the step carries the final playhead, not the
    // frame at which it happened.
    int current = currentFrameIndex();
    for (size_t i = first; i < out.size(); ++i) out[i].currentFrame = current;
}

float MovementEvaluator::ease(TweenCurve curve, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (curve) {
        case TweenCurve::Linear: return t;
        // Zero even at t = 1: the earlier key's values hold until the playhead reaches the next
        // key.
        case TweenCurve::Step: return 0;
        case TweenCurve::SineIn: return 1 - std::cos(t * kPi * 0.5f);
        case TweenCurve::SineOut: return std::sin(t * kPi * 0.5f);
        case TweenCurve::SineInOut: return -0.5f * (std::cos(kPi * t) - 1);
        case TweenCurve::QuadIn: return t * t;
        case TweenCurve::QuadOut: return t * (2 - t);
        case TweenCurve::QuadInOut: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    }
    return t;
}

BonePose MovementEvaluator::trackPose(const BoneTrack& track, double frame) {
    const std::vector<Keyframe>& keys = track.keys;
    if (keys.empty()) return {};
    // The first key after the playhead; a playhead within epsilon of a key is on it.
    auto next = std::upper_bound(keys.begin(), keys.end(), frame + kFrameEpsilon,
                                 [](double f, const Keyframe& k) { return f < double(k.frame); });
    // Outside the keyed range the nearest end key holds; nothing is extrapolated.
    if (next == keys.begin()) return keys.front().pose;
    if (next == keys.end()) return keys.back().pose;
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    // The earlier key's curve shapes the span. Halfway between keys, QuadIn gives 0.25, so a value
    // going from 0 to 8 is at 2. The divisor cannot be zero, since a is at or before the playhead
    // plus epsilon and b is strictly after it.
    float t = ease(a.tween, float((frame - a.frame) / double(b.frame - a.frame)));
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    BonePose p;
    p.position = {mix(a.pose.position.x, b.pose.position.x), mix(a.pose.position.y, b.pose.position.y)};
    p.scaleX = mix(a.pose.scaleX, b.pose.scaleX);
    p.scaleY = mix(a.pose.scaleY, b.pose.scaleY);
    // Plain interpolation, not the shortest turn: halfway from 350 to 10 is 180.
    p.rotation = mix(a.pose.rotation, b.pose.rotation);
    p.opacity = mix(a.pose.opacity, b.pose.opacity);
    // An image index cannot be blended, so it switches when the next key is reached.
    p.display = a.pose.display;
    return p;
}

void MovementEvaluator::pose(const ArmatureData& armature, std::vector<BonePose>& out) const {
    out.resize(armature.bones.size());
    // Start from the armature's own poses so that bones without a track, or a null movement, still
    // get a value.
    for (size_t i = 0; i < armature.bones.size(); ++i) out[i] = armature.bones[i].pose;
    if (!movement_) return;
    for (const BoneTrack& track : movement_->tracks)
        if (track.bone >= 0 && size_t(track.bone) < out.size()) out[size_t(track.bone)] = trackPose(track, frame_);
}

AffineTransform MovementEvaluator::localTransform(const BonePose& p) {
    // translate * rotate(clockwise) * scale, as nodes do
    float rad = degreesToRadians(p.rotation);
    float c = std::cos(rad), s = std::sin(rad);
    AffineTransform t;
    t.a = c * p.scaleX;
    t.b = -s * p.scaleX;
    t.c = s * p.scaleY;
    t.d = c * p.scaleY;
    t.tx = p.position.x;
    t.ty = p.position.y;
    return t;
}

void MovementEvaluator::composeBones(const ArmatureData& armature, const std::vector<BonePose>& local,
                                     std::vector<BoneWorldPose>& out) {
    size_t n = std::min(armature.bones.size(), local.size());
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        BoneWorldPose w;
        w.transform = localTransform(local[i]);
        w.opacity = local[i].opacity;
        w.display = local[i].display;
        int parent = armature.bones[i].parent;
        // Only an earlier bone is already composed in out. Any other parent index leaves the bone
        // placed as a root.
        if (parent >= 0 && size_t(parent) < i) {
            w.transform = out[size_t(parent)].transform * w.transform;
            w.opacity = w.opacity * out[size_t(parent)].opacity / 255.0f;
        }
        out[i] = w;
    }
}

}  // namespace vm
