// TimelineData: easing and track evaluation (see TimelineData.h).
#include "engine/ui/TimelineData.h"

#include <algorithm>

#include "engine/actions/Easing.h"

namespace vm {

// Computes a track's value at a given time. It finds the keys on either side, reshapes the
// progress between them with the earlier key's easing, and interpolates. No state is kept, so
// times may be asked for in any order.
float applyTimelineEase(TimelineEase ease, float t) {
    switch (ease) {
        case TimelineEase::Linear: return t;
        case TimelineEase::Step: return t < 1.0f ? 0.0f : 1.0f;
        case TimelineEase::SineIn: return easing::sineIn(t, 0);
        case TimelineEase::SineOut: return easing::sineOut(t, 0);
        case TimelineEase::SineInOut: return easing::sineInOut(t, 0);
        case TimelineEase::QuadIn: return t * t;
        case TimelineEase::QuadOut: return t * (2.0f - t);
        // The halves meet at 0.5; 0.25 gives 0.125 and 0.75 gives 0.875.
        case TimelineEase::QuadInOut: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case TimelineEase::ExpoIn: return easing::exponentialIn(t, 0);
        case TimelineEase::ExpoOut: return easing::exponentialOut(t, 0);
        case TimelineEase::BackOut: return easing::backOut(t, 0);
    }
    return t;
}

static Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

Vec2 evaluateTrack(const TimelineTrack& track, double t, Vec2 startValue) {
    const auto& keys = track.keys;
    if (keys.empty()) return startValue;
    const bool stepped = track.property == TrackProperty::Visible;
    if (t < keys.front().time) {
        if (stepped) return startValue;
        // The lead-in is linear, as no key before it supplies an easing. For t from 0 up, the
        // divisor is above 0, since the first key is later than t.
        return lerp(startValue, keys.front().value, float(t / keys.front().time));
    }
    // First key later than t; the segment starts at the key before it.
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](double time, const TimelineKey& k) { return time < k.time; });
    if (next == keys.end()) return keys.back().value;
    // t has reached the first key here, so next is never the beginning and has a predecessor.
    const TimelineKey& from = *(next - 1);
    if (stepped) return from.value;
    // Between keys at 1 and 3 seconds, t = 1.5 gives 0.25.
    float p = float((t - from.time) / (next->time - from.time));
    return lerp(from.value, next->value, applyTimelineEase(from.ease, std::clamp(p, 0.0f, 1.0f)));
}

}  // namespace vm
