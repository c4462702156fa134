// ArmatureData: the plain data of a skeletal animation file (".ExportJson",
// described in docs/formats/animation.md) and the parser that checks it.
// Bones and tracks refer to each other by index; a parsed file has passed
// every rule of the format, so users need no further range checks.
// Depends on: base (Geometry), nlohmann::json (in the .cpp only).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"

namespace vm {

enum class TweenCurve { Linear, Step, SineIn, SineOut, SineInOut, QuadIn, QuadOut, QuadInOut };

// A bone's values relative to its parent bone.
struct BonePose {
    Vec2 position;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;   // degrees, clockwise
    float opacity = 255;  // 0..255; blended, so kept as a number
    int display = -1;     // index into the bone's displays, -1 shows nothing
};

struct BoneData {
    std::string name;
    int parent = -1;  // index of a bone listed earlier, -1 for a root bone
    int z = 0;
    BonePose pose;    // the default pose
    std::vector<std::string> displays;
};

struct Keyframe {
    int frame = 0;
    BonePose pose;
    TweenCurve tween = TweenCurve::Linear;  // towards the next key
};

struct BoneTrack {
    int bone = 0;
    std::vector<Keyframe> keys;  // strictly increasing frames
};

struct FrameEventData {
    int frame = 0;
    std::string name;
    int bone = 0;
};

struct MovementData {
    std::string name;
    int duration = 1;          // frames in one pass
    float frameRate = 60;      // frames per second
    bool loop = false;
    std::vector<BoneTrack> tracks;
    std::vector<FrameEventData> events;  // ordered by frame, ties in authored order

    double passSeconds() const { return double(duration) / frameRate; }
};

struct ArmatureData {
    std::string name;
    std::vector<BoneData> bones;
    std::vector<MovementData> movements;
    std::unordered_map<std::string, int> boneIndex;  // bone name -> index (set by the parser)

    const MovementData* findMovement(std::string_view movementName) const;
    int findBone(std::string_view boneName) const;  // -1 when absent
};

struct AnimationFileData {
    std::vector<std::string> sheets;
    std::vector<ArmatureData> armatures;
};

struct AnimationParseResult {
    std::optional<AnimationFileData> data;  // set on success
    std::string error;                      // "<file>: <where>: <what>" on failure
};

// Larger files are refused unread (the game's are a few KiB).
constexpr size_t kMaxAnimationFileBytes = size_t(8) << 20;

// Parses and checks a whole file. Never throws; any fault rejects the file,
// as does one holding more than a file may (bones, movements, keyframes,
// events, names: limits far above any real file).
AnimationParseResult parseAnimationFile(std::string_view text, const std::string& fileName);

}  // namespace vm
