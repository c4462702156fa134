// TimelineParser: see TimelineParser.h.
#include "engine/ui/TimelineParser.h"

#include <set>
#include <utility>

#include "engine/ui/LayoutData.h"

namespace vm {

using namespace layoutjson;

namespace {

// Turns the JSON array of actions into checked TimelineData with times in seconds.
// parseTimelineActions runs a new ActionParser on each element; parse settles the unit first,
// since readTrack needs its time limit, then collects the tracks and converts their times at the
// end. The two tables map file words to enum values. Any broken rule goes to fail, which throws
// with the path of the offending field, so no partial list is returned.
struct EaseName {
    const char* name;
    TimelineEase ease;
};
constexpr EaseName kEases[] = {
    {"linear", TimelineEase::Linear},   {"step", TimelineEase::Step},
    {"sineIn", TimelineEase::SineIn},   {"sineOut", TimelineEase::SineOut},
    {"sineInOut", TimelineEase::SineInOut}, {"quadIn", TimelineEase::QuadIn},
    {"quadOut", TimelineEase::QuadOut}, {"quadInOut", TimelineEase::QuadInOut},
    {"expoIn", TimelineEase::ExpoIn},   {"expoOut", TimelineEase::ExpoOut},
    {"backOut", TimelineEase::BackOut},
};

TimelineEase readEase(const Json& v, const std::string& path) {
    std::string s = readString(v, path, 32);
    for (const auto& e : kEases)
        if (s == e.name) return e.ease;
    // Reached only when no table entry matches; fail throws, so no value is needed after it.
    fail(path, "unknown easing \"" + s + "\"");
}

struct PropertyName {
    const char* key;
    TrackProperty property;
};
// The order here is also the order in which one entry's tracks are added to the action.
constexpr PropertyName kProperties[] = {
    {"position", TrackProperty::Position}, {"scale", TrackProperty::Scale},
    {"rotation", TrackProperty::Rotation}, {"opacity", TrackProperty::Opacity},
    {"visible", TrackProperty::Visible},
};

// Packs each kind of value into a Vec2, the form evaluateTrack interpolates. Single-number
// properties use x and leave y at 0.
Vec2 readValue(TrackProperty property, const Json& v, const std::string& path) {
    constexpr float C = LayoutLimits::kMaxCoordinate;
    constexpr float S = LayoutLimits::kMaxScale;
    switch (property) {
        case TrackProperty::Position: return readPoint(v, path, -C, C);
        case TrackProperty::Scale:
            if (v.is_array()) return readPoint(v, path, -S, S);
            else {
                // A plain number scales both axes alike: 1.5 becomes (1.5, 1.5).
                float s = float(readNumber(v, path, -S, S));
                return {s, s};
            }
        case TrackProperty::Rotation: return {float(readNumber(v, path, -C, C)), 0};
        case TrackProperty::Opacity: return {float(readInt(v, path, 0, 255)), 0};
        case TrackProperty::Visible: return {readBool(v, path) ? 1.0f : 0.0f, 0};
    }
    return {};
}

// Parses one action. Its fields hold the unit settings that parse derives and readTrack uses, so
// parse must set them before reading tracks.
class ActionParser {
public:
    TimelineData parse(const Json& v, const std::string& path) {
        expectObject(v, path);
        TimelineData out;
        const std::string np = member(path, "name");
        out.name = readString(require(v, "name", path), np, LayoutLimits::kMaxNameBytes);
        if (out.name.empty()) fail(np, "must not be empty");

        // Without a "unit" field, times are frames.
        bool frames = true;
        if (const Json* u = find(v, "unit")) {
            std::string unit = readString(*u, member(path, "unit"), 16);
            if (unit == "seconds") frames = false;
            else if (unit != "frames") fail(member(path, "unit"), "must be \"frames\" or \"seconds\"");
        }
        double fps = 60;
        // Range-checked even when the unit is seconds, although the rate is then not used.
        if (const Json* f = find(v, "fps")) fps = readNumber(*f, member(path, "fps"), 1, 240);
        unitsPerSecond_ = frames ? fps : 1.0;
        // The limit is in the file's own unit, because times are checked before conversion.
        maxTime_ = frames ? LayoutLimits::kMaxFrames : LayoutLimits::kMaxSeconds;
        if (const Json* l = find(v, "loop")) out.loop = readBool(*l, member(path, "loop"));

        const std::string tp = member(path, "tracks");
        const Json& tracks = require(v, "tracks", path);
        expectArray(tracks, tp, LayoutLimits::kMaxTracks);
        double lastKey = 0;
        // Shared by all entries of the action, so a repeated widget and property pair is caught
        // across entries too.
        std::set<std::pair<std::string, int>> seen;
        for (size_t i = 0; i < tracks.size(); ++i)
            readTrack(tracks[i], element(tp, i), out, seen, lastKey);

        // Without a "duration" field the action ends at its last key. A longer duration holds the
        // final values; an equal one is accepted.
        double duration = lastKey;
        if (const Json* d = find(v, "duration")) {
            const std::string dp = member(path, "duration");
            duration = readNumber(*d, dp, 0, maxTime_);
            if (duration < lastKey) fail(dp, "is shorter than the action's last key");
        }
        out.duration = duration / unitsPerSecond_;
        // Converted only now, because the key order, lastKey and duration checks all compare file
        // units. At 60 fps, a key at frame 90 ends up at 1.5 seconds.
        for (auto& track : out.tracks)
            for (auto& key : track.keys) key.time /= unitsPerSecond_;
        return out;
    }

private:
    void readTrack(const Json& v, const std::string& path, TimelineData& out,
                   std::set<std::pair<std::string, int>>& seen, double& lastKey) {
        expectObject(v, path);
        const std::string wp = member(path, "widget");
        std::string widget = readString(require(v, "widget", path), wp, LayoutLimits::kMaxNameBytes);
        if (widget.empty()) fail(wp, "must name a widget");
        // One entry can hold several properties, and each one present becomes a track of its own.
        for (const auto& prop : kProperties) {
            const Json* keys = find(v, prop.key);
            if (!keys) continue;
            const std::string kp = member(path, prop.key);
            if (!seen.insert({widget, int(prop.property)}).second)
                fail(kp, "widget \"" + widget + "\" already has " + prop.key + " keys in this action");
            expectArray(*keys, kp, LayoutLimits::kMaxKeys);
            // Keeps the promise in TimelineTrack that a track has at least one key.
            if (keys->empty()) fail(kp, "must have at least one key");
            TimelineTrack track;
            track.widget = widget;
            track.property = prop.property;
            track.keys.reserve(keys->size());
            for (size_t i = 0; i < keys->size(); ++i) {
                const std::string ep = element(kp, i);
                const Json& k = (*keys)[i];
                expectObject(k, ep);
                TimelineKey key;
                key.time = readNumber(require(k, "at", ep), member(ep, "at"), 0, maxTime_);
                // Equal times are refused as well: evaluateTrack searches sorted keys and divides
                // by the gap between neighbours.
                if (!track.keys.empty() && key.time <= track.keys.back().time)
                    fail(member(ep, "at"), "must be later than the previous key");
                key.value = readValue(prop.property, require(k, "value", ep), member(ep, "value"));
                if (const Json* e = find(k, "ease")) key.ease = readEase(*e, member(ep, "ease"));
                // Raised across all tracks, so it ends as the latest key of the whole action.
                if (key.time > lastKey) lastKey = key.time;
                track.keys.push_back(key);
            }
            out.tracks.push_back(std::move(track));
        }
    }

    double unitsPerSecond_ = 60;
    double maxTime_ = LayoutLimits::kMaxFrames;
};

}  // namespace

std::vector<TimelineData> parseTimelineActions(const Json& actions, const std::string& path) {
    expectArray(actions, path, LayoutLimits::kMaxActions);
    std::vector<TimelineData> out;
    std::set<std::string> names;
    for (size_t i = 0; i < actions.size(); ++i) {
        const std::string ap = element(path, i);
        TimelineData action = ActionParser().parse(actions[i], ap);
        // Must run before the move below, which may empty action.name.
        if (!names.insert(action.name).second)
            fail(member(ap, "name"), "another action is already named \"" + action.name + "\"");
        out.push_back(std::move(action));
    }
    return out;
}

}  // namespace vm
