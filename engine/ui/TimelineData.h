// TimelineData: the named timeline actions of a layout file as plain data
// (times in seconds), and the evaluation of one property track at a time.
// Parsing lives in TimelineData.cpp; the player is LayoutTimeline.
// Depends on: base (Geometry).
#pragma once
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace vm {

enum class TimelineEase {
    Linear, Step, SineIn, SineOut, SineInOut, QuadIn, QuadOut, QuadInOut, ExpoIn, ExpoOut, BackOut,
};

enum class TrackProperty { Position, Scale, Rotation, Opacity, Visible };

struct TimelineKey {
    double time = 0;  // seconds from the start of the pass
    // Position and scale use x and y; rotation and opacity use x; visibility
    // is x != 0.
    Vec2 value;
    TimelineEase ease = TimelineEase::Linear;
};

struct TimelineTrack {
    std::string widget;
    TrackProperty property = TrackProperty::Position;
    std::vector<TimelineKey> keys;  // at least one, strictly increasing times
};

struct TimelineData {
    std::string name;
    double duration = 0;  // seconds, >= the last key of every track
    bool loop = false;
    std::vector<TimelineTrack> tracks;  // one per (widget, property)
};

// Progress 0..1 reshaped by an easing curve.
float applyTimelineEase(TimelineEase ease, float t);

// The value of a track at time t (seconds). `startValue` is what the
// property held when the action was played (used before the first key).
Vec2 evaluateTrack(const TimelineTrack& track, double t, Vec2 startValue);

}  // namespace vm
