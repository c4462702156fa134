// ArmatureData: see ArmatureData.h. The checker walks only the keys the
// format defines, so a hostile file cannot make it recurse or allocate more
// than the file itself holds.
#include "engine/anim/ArmatureData.h"

#include <string_view>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_set>

#include <nlohmann/json.hpp>

namespace vm {

using Json = nlohmann::json;

// A linear scan that returns the first match, or null. The pointer leads into `movements`, so it
// holds only while that vector is unchanged and the armature is alive.
const MovementData* ArmatureData::findMovement(std::string_view movementName) const {
    for (const MovementData& m : movements)
        if (m.name == movementName) return &m;
    return nullptr;
}

int ArmatureData::findBone(std::string_view boneName) const {
    // Built by the parser; a hand-made armature (tests) has none.
    if (!boneIndex.empty() || bones.empty()) {
        // The map is keyed by std::string without lookup by view, so the name is copied for each
        // call.
        auto it = boneIndex.find(std::string(boneName));
        return it == boneIndex.end() ? -1 : it->second;
    }
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == boneName) return int(i);
    return -1;
}

namespace {

using BoneIndex = std::unordered_map<std::string, int>;

// The first fault found; thrown inside the checker only.
struct Fault {
    // The path to the bad value, such as armatures[0].bones[2].name, built up by at() as the
    // readers go down the tree.
    std::string where;
    std::string what;
};

// Being noreturn, it lets callers use a value right after its check, and lets readTween end
// without a return.
[[noreturn]] void fail(const std::string& where, const std::string& what) { throw Fault{where, what}; }

// What one file may hold. The game's files hold a few dozen bones and a few
// thousand keys; these are far above that and keep a hostile file's cost to
// a fraction of a second.
constexpr size_t kMaxArmatures = 256;
constexpr size_t kMaxBones = 4096;          // per armature
constexpr size_t kMaxMovements = 1024;      // per armature
constexpr size_t kMaxDisplays = 256;        // per bone
constexpr size_t kMaxEvents = 4096;         // per movement
// One budget for the file, because the limits per armature, movement and bone would multiply into
// a far larger total.
constexpr size_t kMaxKeys = 1u << 18;       // keyframes over the whole file
constexpr size_t kMaxSheets = 256;
constexpr size_t kMaxNameBytes = 1024;

// A count equal to the limit passes. Callers run this before their loop, so an oversized list
// costs no work per element.
void checkCount(size_t count, size_t limit, const std::string& where, const char* what) {
    if (count > limit)
        fail(where, std::to_string(count) + " " + what + ", more than the " + std::to_string(limit) + " a file may hold");
}

// An empty path adds no dot: at("", "version") gives "version", and at("armatures", 0) gives
// "armatures[0]".
std::string at(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }
std::string at(const std::string& path, size_t index) { return path + "[" + std::to_string(index) + "]"; }

const Json& requireObject(const Json& j, const std::string& path) {
    if (!j.is_object()) fail(path, "expected an object");
    return j;
}

// Null means the key is absent. A key written with the value null is still found, so it fails its
// type check instead of taking the default.
const Json* find(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

const Json& require(const Json& obj, const char* key, const std::string& path) {
    const Json* v = find(obj, key);
    if (!v) fail(at(path, key), "required key is missing");
    return *v;
}

const Json& requireArray(const Json& obj, const char* key, const std::string& path) {
    const Json& v = require(obj, key, path);
    if (!v.is_array()) fail(at(path, key), "expected an array");
    return v;
}

double numberValue(const Json& v, const std::string& where) {
    if (!v.is_number()) fail(where, "expected a number");
    double d = v.get<double>();
    if (!std::isfinite(d)) fail(where, "number out of range");
    return d;
}

// Callers keep lo and hi within the range of int, which is what lets lo - 1, hi + 1 and the final
// cast to int work without overflow.
int intValue(const Json& v, const std::string& where, long long lo, long long hi) {
    if (!v.is_number()) fail(where, "expected an integer");
    long long n = 0;
    // The JSON library stores integers without a minus sign as unsigned, so this branch takes the
    // negative ones. The rest go through double, which holds each value in int's range exactly.
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        n = v.get<long long>();
    } else {
        // Unsigned integers and whole decimals (12.0) are accepted too.
        double d = v.get<double>();
        if (!std::isfinite(d) || d != std::floor(d)) fail(where, "expected an integer");
        // A double beyond long long cannot be cast, so a value out of range becomes the nearest
        // number outside the limits and fails the check below.
        if (d < double(lo) || d > double(hi)) n = d < double(lo) ? lo - 1 : hi + 1;
        else n = (long long)d;
    }
    // For integers the message shows the file's own value, since n may have been replaced above:
    // 300 against 0 to 255 sets n to 256 but is reported as 300.
    if (n < lo || n > hi)
        fail(where, "expected an integer from " + std::to_string(lo) + " to " + std::to_string(hi) + ", got " +
                        (v.is_number_integer() ? v.dump() : std::to_string(n)));
    return int(n);
}

std::string nameValue(const Json& obj, const char* key, const std::string& path) {
    const Json& v = require(obj, key, path);
    if (!v.is_string()) fail(at(path, key), "expected a string");
    std::string s = v.get<std::string>();
    if (s.empty()) fail(at(path, key), "must not be empty");
    // The limit counts bytes, so a name in a non-Latin script reaches it with fewer characters.
    if (s.size() > kMaxNameBytes) fail(at(path, key), "longer than " + std::to_string(kMaxNameBytes) + " bytes");
    return s;
}

// The fallback serves only an absent key; one that is present with the wrong type rejects the
// file.
float optNumber(const Json& obj, const char* key, const std::string& path, float fallback) {
    const Json* v = find(obj, key);
    return v ? float(numberValue(*v, at(path, key))) : fallback;
}

constexpr long long kIntMax = std::numeric_limits<int>::max();
constexpr long long kIntMin = std::numeric_limits<int>::min();

// The limits apply to the value in the file; the fallback is returned unchecked.
int optInt(const Json& obj, const char* key, const std::string& path, int fallback, long long lo, long long hi) {
    const Json* v = find(obj, key);
    return v ? intValue(*v, at(path, key), lo, hi) : fallback;
}

// Pose fields shared by bones (defaults) and keyframes (defaults = the bone's).
BonePose readPose(const Json& obj, const std::string& path, const BonePose& fallback) {
    BonePose p;
    p.position.x = optNumber(obj, "x", path, fallback.position.x);
    p.position.y = optNumber(obj, "y", path, fallback.position.y);
    p.scaleX = optNumber(obj, "scaleX", path, fallback.scaleX);
    p.scaleY = optNumber(obj, "scaleY", path, fallback.scaleY);
    p.rotation = optNumber(obj, "rotation", path, fallback.rotation);
    // Opacity must be a whole number in the file, though it is stored as a float for blending. The
    // fallback loses nothing in the cast, since it is either the default 255 or was read here
    // itself.
    p.opacity = float(optInt(obj, "opacity", path, int(fallback.opacity), 0, 255));
    // Only carried over: the callers read the "display" key themselves, because its range depends
    // on the bone's display list.
    p.display = fallback.display;
    return p;
}

// With three displays, -1 to 2 pass; with none, only -1 does.
void checkDisplay(int display, const BoneData& bone, const std::string& where) {
    if (display < -1 || display >= int(bone.displays.size()))
        fail(where, "display " + std::to_string(display) + " is not -1 or an index into the " +
                        std::to_string(bone.displays.size()) + " displays of bone \"" + bone.name + "\"");
}

TweenCurve readTween(const Json& obj, const std::string& path) {
    // A constant table: nothing to destroy at exit while a loader still parses.
    struct Named {
        std::string_view name;
        TweenCurve curve;
    };
    static constexpr Named kNames[] = {
        {"linear", TweenCurve::Linear},   {"step", TweenCurve::Step},           {"sineIn", TweenCurve::SineIn},
        {"sineOut", TweenCurve::SineOut}, {"sineInOut", TweenCurve::SineInOut}, {"quadIn", TweenCurve::QuadIn},
        {"quadOut", TweenCurve::QuadOut}, {"quadInOut", TweenCurve::QuadInOut}};
    const Json* v = find(obj, "tween");
    if (!v) return TweenCurve::Linear;
    if (!v->is_string()) fail(at(path, "tween"), "expected a string");
    const std::string name = v->get<std::string>();
    for (const Named& n : kNames)
        if (n.name == name) return n.curve;
    fail(at(path, "tween"), "unknown tween \"" + name + "\"");
}

// `earlier`: the bones listed before this one, by name.
BoneData readBone(const Json& j, const std::string& path, const BoneIndex& earlier) {
    requireObject(j, path);
    BoneData b;
    b.name = nameValue(j, "name", path);
    // `earlier` holds just the bones already read, so this catches a repeated name at its second
    // use.
    if (earlier.count(b.name)) fail(at(path, "name"), "duplicate bone \"" + b.name + "\"");
    if (const Json* p = find(j, "parent")) {
        if (!p->is_string()) fail(at(path, "parent"), "expected a string");
        std::string parent = p->get<std::string>();
        // Looking only among earlier bones gives each parent a smaller index than its child. A
        // bone therefore cannot be its own ancestor, and one pass in list order meets parents
        // first.
        auto it = earlier.find(parent);
        if (it == earlier.end())
            fail(at(path, "parent"), "\"" + parent + "\" is not a bone listed before this one");
        b.parent = it->second;
    }
    b.z = optInt(j, "z", path, 0, kIntMin, kIntMax);
    if (const Json* d = find(j, "displays")) {
        if (!d->is_array()) fail(at(path, "displays"), "expected an array");
        checkCount(d->size(), kMaxDisplays, at(path, "displays"), "displays");
        for (size_t i = 0; i < d->size(); ++i) {
            const Json& name = (*d)[i];
            std::string where = at(at(path, "displays"), i);
            if (!name.is_string()) fail(where, "expected a string");
            if (name.get<std::string>().empty()) fail(where, "must not be empty");
            b.displays.push_back(name.get<std::string>());
        }
    }
    b.pose = readPose(j, path, BonePose{});
    // Without the key, a bone that has displays shows its first and one without shows nothing. Any
    // int is accepted here so that checkDisplay can name the bone in its message. The displays
    // must be read before this line.
    b.pose.display = optInt(j, "display", path, b.displays.empty() ? -1 : 0, kIntMin, kIntMax);
    checkDisplay(b.pose.display, b, at(path, "display"));
    return b;
}

// `tracked`: one flag per bone, set for the bones with a track so far.
BoneTrack readTrack(const Json& j, const std::string& path, const ArmatureData& arm, int duration,
                    std::vector<bool>& tracked, size_t& keysLeft) {
    requireObject(j, path);
    BoneTrack t;
    std::string boneName = nameValue(j, "bone", path);
    t.bone = arm.findBone(boneName);
    if (t.bone < 0) fail(at(path, "bone"), "no bone named \"" + boneName + "\"");
    // A bone may have one track per movement; `tracked` is created anew for each movement by
    // readMovement.
    if (tracked[size_t(t.bone)]) fail(at(path, "bone"), "a second track for bone \"" + boneName + "\"");
    tracked[size_t(t.bone)] = true;
    const BoneData& bone = arm.bones[size_t(t.bone)];
    const Json& frames = requireArray(j, "frames", path);
    if (frames.empty()) fail(at(path, "frames"), "needs at least one keyframe");
    // Compared before the subtraction below, because keysLeft is unsigned and would wrap to a huge
    // budget.
    if (frames.size() > keysLeft) fail(at(path, "frames"), "more keyframes than the " + std::to_string(kMaxKeys) + " a file may hold");
    keysLeft -= frames.size();
    for (size_t i = 0; i < frames.size(); ++i) {
        std::string kp = at(at(path, "frames"), i);
        const Json& f = requireObject(frames[i], kp);
        Keyframe k;
        // The end frame is included: a movement of duration 30 may have keys at frames 0 to 30.
        k.frame = intValue(require(f, "frame", kp), at(kp, "frame"), 0, duration);
        // Equal frames are refused too, so neighbouring keys are at least one frame apart.
        if (!t.keys.empty() && k.frame <= t.keys.back().frame)
            fail(at(kp, "frame"), "frames must increase (" + std::to_string(k.frame) + " after " +
                                      std::to_string(t.keys.back().frame) + ")");
        // A field left out takes the bone's default, not the previous key's value. With a bone at
        // x 10 and a first key at x 50, a second key without x goes back to 10.
        k.pose = readPose(f, kp, bone.pose);
        k.pose.display = optInt(f, "display", kp, bone.pose.display, kIntMin, kIntMax);
        checkDisplay(k.pose.display, bone, at(kp, "display"));
        k.tween = readTween(f, kp);
        t.keys.push_back(k);
    }
    return t;
}

MovementData readMovement(const Json& j, const std::string& path, const ArmatureData& arm,
                          std::unordered_set<std::string>& earlierNames, size_t& keysLeft) {
    requireObject(j, path);
    MovementData m;
    m.name = nameValue(j, "name", path);
    // insert reports false when the name is already in the set, so one call both tests and records
    // it.
    if (!earlierNames.insert(m.name).second) fail(at(path, "name"), "duplicate movement \"" + m.name + "\"");
    // At least one frame, so a pass never has zero length.
    m.duration = intValue(require(j, "duration", path), at(path, "duration"), 1, kIntMax);
    if (const Json* r = find(j, "frameRate")) {
        double rate = numberValue(*r, at(path, "frameRate"));
        if (rate <= 0 || rate > 1e6) fail(at(path, "frameRate"), "must be above 0");
        m.frameRate = float(rate);
    }
    if (const Json* l = find(j, "loop")) {
        if (!l->is_boolean()) fail(at(path, "loop"), "expected true or false");
        m.loop = l->get<bool>();
    }
    if (const Json* tracks = find(j, "tracks")) {
        if (!tracks->is_array()) fail(at(path, "tracks"), "expected an array");
        // Starts all false for this movement and is indexed by bone, as t.bone is in readTrack.
        std::vector<bool> tracked(arm.bones.size(), false);
        for (size_t i = 0; i < tracks->size(); ++i)
            m.tracks.push_back(readTrack((*tracks)[i], at(at(path, "tracks"), i), arm, m.duration, tracked, keysLeft));
    }
    if (const Json* events = find(j, "events")) {
        if (!events->is_array()) fail(at(path, "events"), "expected an array");
        checkCount(events->size(), kMaxEvents, at(path, "events"), "events");
        for (size_t i = 0; i < events->size(); ++i) {
            std::string ep = at(at(path, "events"), i);
            const Json& e = requireObject((*events)[i], ep);
            FrameEventData ev;
            // Like keys, events may sit on the end frame itself.
            ev.frame = intValue(require(e, "frame", ep), at(ep, "frame"), 0, m.duration);
            ev.name = nameValue(e, "name", ep);
            std::string boneName = nameValue(e, "bone", ep);
            ev.bone = arm.findBone(boneName);
            if (ev.bone < 0) fail(at(ep, "bone"), "no bone named \"" + boneName + "\"");
            m.events.push_back(std::move(ev));
        }
        // Events may be listed in any order in the file. The stable sort keeps ties as written:
        // frames 5, 2, 5 become 2, then the first 5, then the second.
        std::stable_sort(m.events.begin(), m.events.end(),
                         [](const FrameEventData& a, const FrameEventData& b) { return a.frame < b.frame; });
    }
    return m;
}

ArmatureData readArmature(const Json& j, const std::string& path, std::unordered_set<std::string>& earlierNames,
                          size_t& keysLeft) {
    requireObject(j, path);
    ArmatureData a;
    a.name = nameValue(j, "name", path);
    // The set is shared by all armatures of this file, so names are unique within it; clashes
    // between files are not seen here.
    if (!earlierNames.insert(a.name).second) fail(at(path, "name"), "duplicate armature \"" + a.name + "\"");
    const Json& bones = requireArray(j, "bones", path);
    if (bones.empty()) fail(at(path, "bones"), "needs at least one bone");
    checkCount(bones.size(), kMaxBones, at(path, "bones"), "bones");
    a.bones.reserve(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        // a.boneIndex holds bones 0 to i - 1 at this point and serves as readBone's `earlier`.
        a.bones.push_back(readBone(bones[i], at(at(path, "bones"), i), a.boneIndex));
        // Added only after the bone is read, or its own name would count as a duplicate. The
        // stored number is its position in a.bones.
        a.boneIndex.emplace(a.bones.back().name, int(i));
    }
    // Movements come after the bones because their tracks and events find bones through
    // a.findBone, which needs the finished index.
    const Json& movements = requireArray(j, "movements", path);
    if (movements.empty()) fail(at(path, "movements"), "needs at least one movement");
    checkCount(movements.size(), kMaxMovements, at(path, "movements"), "movements");
    // Local to the armature, so two armatures may each have a movement of the same name.
    std::unordered_set<std::string> movementNames;
    for (size_t i = 0; i < movements.size(); ++i)
        a.movements.push_back(readMovement(movements[i], at(at(path, "movements"), i), a, movementNames, keysLeft));
    return a;
}

AnimationFileData readFile(const Json& root) {
    requireObject(root, "(top level)");
    AnimationFileData f;
    const Json& version = require(root, "version", "");
    // Accepts the whole int range first, so that version 2 is reported as unsupported and not as
    // out of range. A version written as 1.0 passes too.
    if (intValue(version, "version", kIntMin, kIntMax) != 1) fail("version", "unsupported version " + version.dump());
    if (const Json* sheets = find(root, "sheets")) {
        if (!sheets->is_array()) fail("sheets", "expected an array");
        checkCount(sheets->size(), kMaxSheets, "sheets", "sheets");
        for (size_t i = 0; i < sheets->size(); ++i) {
            const Json& s = (*sheets)[i];
            if (!s.is_string() || s.get<std::string>().empty()) fail(at("sheets", i), "expected a file name");
            f.sheets.push_back(s.get<std::string>());
        }
    }
    const Json& armatures = requireArray(root, "armatures", "");
    if (armatures.empty()) fail("armatures", "needs at least one armature");
    checkCount(armatures.size(), kMaxArmatures, "armatures", "armatures");
    std::unordered_set<std::string> names;
    // Passed by reference down to readTrack, which takes off each track's keys. If the first
    // armature uses 200000 of the 262144, the others share 62144.
    size_t keysLeft = kMaxKeys;
    for (size_t i = 0; i < armatures.size(); ++i)
        f.armatures.push_back(readArmature(armatures[i], at("armatures", i), names, keysLeft));
    return f;
}

// The document tree, with a syntax error kept as its message instead of
// thrown: most files refused are refused here, and a throw per refusal cost
// more than the reading.
struct QuietTreeBuilder : nlohmann::detail::json_sax_dom_parser<Json> {
    // The false turns off the base builder's exceptions, so errors go through parse_error's return
    // value.
    explicit QuietTreeBuilder(Json& root) : json_sax_dom_parser(root, false) {}
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        // sax_parse is a template over the handler type, so this hides the base's function without
        // being virtual. Returning false ends the parse.
        error = e.what();
        return false;
    }
    std::string error;
};

}  // namespace

AnimationParseResult parseAnimationFile(std::string_view text, const std::string& fileName) {
    AnimationParseResult result;
    // Repeats the loader's check, as text can also reach this function without passing through a
    // file.
    if (text.size() > kMaxAnimationFileBytes) {
        result.error = fileName + ": " + std::to_string(text.size()) + " bytes, more than the " +
                       std::to_string(kMaxAnimationFileBytes) + " an animation file may have";
        return result;
    }
    Json root;
    QuietTreeBuilder builder(root);
    if (!Json::sax_parse(text.begin(), text.end(), &builder) || !builder.error.empty()) {
        const std::string& what = builder.error.empty() ? std::string("syntax error") : builder.error;
        // The library's messages start with an identifier in square brackets. Cutting after the
        // first "] " leaves only the readable part, and a message without one is kept whole.
        size_t cut = what.find("] ");
        result.error = fileName + ": not valid JSON: " + (cut == std::string::npos ? what : what.substr(cut + 2));
        return result;
    }
    try {
        // Assigned only once readFile returns, so a fault halfway leaves data empty and no partial
        // file gets out.
        result.data = readFile(root);
    } catch (const Fault& f) {
        // Fault does not derive from std::exception, so it needs this handler of its own. The text
        // reads like "hero.json: armatures[0].bones: needs at least one bone".
        result.error = fileName + ": " + f.where + ": " + f.what;
    } catch (const std::exception& e) {
        // Takes what the library or an allocation throws during the checks; there is no path to
        // report then.
        result.error = fileName + ": " + e.what();
    }
    return result;
}

}  // namespace vm
