// Parsing and checking of animation files: a full fixture, the documented
// example, and one broken rule at a time on an otherwise valid file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>

#include "engine/anim/ArmatureData.h"
#include "tests/engine/anim/AnimTestFiles.h"

using vm::parseAnimationFile;
using Json = nlohmann::json;

// Passes text to parseAnimationFile and checks both outcomes: filled data, or no data and an error
// that names the file or the place of the fault. Whole files come from the fixture folder and the
// format document, while the rule cases take baseDocument, change one value through a JSON pointer
// and dump the result back to text for the parser. No engine runs here. Tests that expect success
// assert the data first, because the checks after it read through it.
TEST(ArmatureData, ParsesFixtureWithDefaultsAndIndexes) {
    auto r = parseAnimationFile(animtest::readWhole(animtest::fixtureDir() + "/anim_sample.ExportJson"),
                                "anim_sample.ExportJson");
    ASSERT_TRUE(r.data) << r.error;
    ASSERT_EQ(r.data->armatures.size(), 1u);
    // Refers into the parse result, as do the movement and track references below, so the result
    // has to stay in scope for the whole test.
    const vm::ArmatureData& a = r.data->armatures[0];
    EXPECT_EQ(a.name, "anim_sample");
    ASSERT_EQ(a.bones.size(), 3u);
    // Parents are stored as indexes into the bone list, with -1 for a bone that has none; bone 2
    // hangs from bone 1, which hangs from bone 0.
    EXPECT_EQ(a.bones[0].parent, -1);
    EXPECT_EQ(a.bones[0].pose.display, -1);  // no displays: shows nothing
    EXPECT_EQ(a.bones[1].parent, 0);
    EXPECT_EQ(a.bones[1].z, 1);
    EXPECT_EQ(a.bones[1].pose.display, 0);
    EXPECT_EQ(a.bones[2].parent, 1);
    EXPECT_EQ(a.bones[2].pose.position, vm::Vec2(10, 20));
    EXPECT_EQ(a.bones[2].pose.opacity, 128);
    EXPECT_EQ(a.findBone("spark"), 2);
    // An unknown name gives -1 here, while an unknown movement gives a null pointer, as the last
    // line of this test shows.
    EXPECT_EQ(a.findBone("nope"), -1);

    const vm::MovementData* idle = a.findMovement("Idle");
    ASSERT_NE(idle, nullptr);
    EXPECT_TRUE(idle->loop);
    EXPECT_EQ(idle->frameRate, 60);
    EXPECT_EQ(idle->duration, 30);

    const vm::MovementData* drop = a.findMovement("Drop");
    ASSERT_NE(drop, nullptr);
    EXPECT_FALSE(drop->loop);
    EXPECT_EQ(drop->frameRate, 30);
    // At 30 frames per second, 0.8 s is a pass of 24 frames.
    EXPECT_DOUBLE_EQ(drop->passSeconds(), 0.8);
    // Events come out in frame order whatever the authored order.
    ASSERT_EQ(drop->events.size(), 2u);
    EXPECT_EQ(drop->events[0].name, "snd_zaxia");
    EXPECT_EQ(drop->events[0].frame, 10);
    // The event's bone is held as an index, like a track's bone, and not as the name written in
    // the file.
    EXPECT_EQ(drop->events[0].bone, 1);
    EXPECT_EQ(drop->events[1].name, "snd_xingxing");
    // An omitted key value takes the bone's default, not the previous key's.
    const vm::BoneTrack& spark = drop->tracks[1];
    EXPECT_EQ(spark.bone, 2);
    EXPECT_EQ(spark.keys[0].pose.opacity, 128);
    // The same opacity 128 and position (10, 20) that were checked on bone 2 above.
    EXPECT_EQ(spark.keys[0].pose.position, vm::Vec2(10, 20));
    EXPECT_EQ(spark.keys[0].pose.display, -1);
    EXPECT_EQ(drop->tracks[0].keys[0].tween, vm::TweenCurve::Step);
    EXPECT_EQ(a.findMovement("Animation1"), nullptr);
}

TEST(ArmatureData, DocumentedExampleParses) {
    std::string doc = animtest::readWhole(animtest::repoPath("docs/formats/animation.md"));
    // Takes the first JSON block of the document, so an example placed before it would become the
    // one tested.
    size_t start = doc.find("```json\n");
    ASSERT_NE(start, std::string::npos);
    // Skips the opening fence itself: three backticks, "json" and the newline make 8 characters.
    start += 8;
    size_t end = doc.find("```", start);
    ASSERT_NE(end, std::string::npos);
    // The view points into doc without copying, and ends just before the closing fence.
    auto r = parseAnimationFile(std::string_view(doc).substr(start, end - start), "example.ExportJson");
    ASSERT_TRUE(r.data) << r.error;
    const vm::ArmatureData& a = r.data->armatures.at(0);
    EXPECT_EQ(a.name, "zhadan_2");
    ASSERT_NE(a.findMovement("Animation3"), nullptr);
    EXPECT_EQ(a.findMovement("Animation3")->events.at(0).name, "zhandan2");
}

TEST(ArmatureData, TextThatIsNotAnAnimationIsRejectedWithItsFileName) {
    // Covers empty and cut-off text, roots that are not objects, bytes that are not valid UTF-8,
    // and two well-formed objects that fail on their content.
    for (const char* text : {"", "{", "[]", "42", "null", "{\"version\": 1, \"armatures\": [", "\xff\xfe{}",
                             "{\"version\": 2, \"armatures\": []}", "{\"armatures\": []}"}) {
        auto r = parseAnimationFile(text, "junk.ExportJson");
        EXPECT_FALSE(r.data) << text;
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(r.error.rfind("junk.ExportJson: ", 0), 0u) << r.error;
    }
}

TEST(ArmatureData, DeepNestingIsRejectedWithoutCrashing) {
    // The brackets balance, so the text is well-formed and only its depth is extreme. Code that
    // recursed once per level could run out of stack.
    std::string deep = "{\"version\": 1, \"armatures\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    auto r = parseAnimationFile(deep, "deep.ExportJson");
    EXPECT_FALSE(r.data);
    // The error still has to say where the problem lies, not merely that parsing failed.
    EXPECT_NE(r.error.find("armatures"), std::string::npos) << r.error;
}

namespace {

// A small valid file; each case below breaks exactly one rule of it.
Json baseDocument() {
    // Parsed afresh on each call, so one case's change cannot reach the next. The cases rely on
    // these values: two displays make 0 and 1 the valid indexes, so 2 is refused, and a duration
    // of 10 limits frames to 0 through 10, so 11 is refused.
    return Json::parse(R"({
      "version": 1,
      "armatures": [ {
        "name": "a",
        "bones": [ { "name": "root" }, { "name": "b", "parent": "root", "displays": ["x.png", "y.png"] } ],
        "movements": [ {
          "name": "m", "duration": 10, "loop": true,
          "tracks": [ { "bone": "b", "frames": [ { "frame": 0 }, { "frame": 10, "x": 5 } ] } ],
          "events": [ { "frame": 3, "name": "e", "bone": "b" } ]
        } ]
      } ]
    })");
}

struct BrokenCase {
    const char* pointer;   // JSON pointer of the value to change
    const char* value;     // replacement JSON; null removes the key
    const char* expected;  // text the error must contain
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BrokenCase; otherwise a failing case prints as raw bytes. The null check matters because
// streaming a null character pointer is undefined.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.pointer << " = " << (c.value ? c.value : "(removed)"); }

}  // namespace

class ArmatureDataRejects : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(ArmatureDataRejects, OneBrokenRule) {
    const BrokenCase& c = GetParam();
    Json doc = baseDocument();
    Json::json_pointer ptr(c.pointer);
    // Writing through a pointer also creates what is absent: "/armatures/1" appends a second
    // armature and "bones/0/parent" adds a key the base lacks. Removal goes through the parent,
    // because a key is erased from the object that holds it.
    if (c.value) doc[ptr] = Json::parse(c.value);
    else doc[ptr.parent_pointer()].erase(ptr.back());
    // Dumped to text so that the case takes the same path as a real file, parsing included.
    auto r = parseAnimationFile(doc.dump(), "case.ExportJson");
    EXPECT_FALSE(r.data) << doc.dump();
    // Matches a part of the message, so a case may leave out the leading path, as those starting
    // at "bones[1]" do.
    EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
}

// Some cases sit right at a limit: opacity 256 is one above the range, and display -2 is one below
// the permitted -1. Naming bone "b" as its own parent fails under the same rule as a parent listed
// later, since a bone is not listed before itself. The value 1e40 for z fits no integer type, so
// it has to be refused before any conversion.
INSTANTIATE_TEST_SUITE_P(
    EachRule, ArmatureDataRejects,
    ::testing::Values(
        BrokenCase{"/version", nullptr, "version: required key is missing"},
        BrokenCase{"/version", "\"1\"", "version: expected an integer"},
        BrokenCase{"/armatures", "{}", "armatures: expected an array"},
        BrokenCase{"/armatures", "[]", "armatures: needs at least one"},
        BrokenCase{"/armatures/1", R"({"name": "a", "bones": [{"name": "r"}], "movements": [{"name": "m", "duration": 1}]})",
                   "armatures[1].name: duplicate armature \"a\""},
        BrokenCase{"/armatures/0/name", "\"\"", "armatures[0].name: must not be empty"},
        BrokenCase{"/armatures/0/name", "7", "armatures[0].name: expected a string"},
        BrokenCase{"/armatures/0/bones", "[]", "armatures[0].bones: needs at least one bone"},
        BrokenCase{"/armatures/0/bones/0", "\"root\"", "armatures[0].bones[0]: expected an object"},
        BrokenCase{"/armatures/0/bones/1/name", "\"root\"", "armatures[0].bones[1].name: duplicate bone"},
        BrokenCase{"/armatures/0/bones/0/parent", "\"b\"", "armatures[0].bones[0].parent: \"b\" is not a bone listed before"},
        BrokenCase{"/armatures/0/bones/1/parent", "\"b\"", "bones[1].parent: \"b\" is not a bone listed before"},
        BrokenCase{"/armatures/0/bones/1/display", "2", "bones[1].display: display 2 is not -1 or an index"},
        BrokenCase{"/armatures/0/bones/1/display", "-2", "bones[1].display: display -2"},
        BrokenCase{"/armatures/0/bones/1/displays/0", "\"\"", "bones[1].displays[0]: must not be empty"},
        BrokenCase{"/armatures/0/bones/1/opacity", "256", "bones[1].opacity: expected an integer from 0 to 255"},
        BrokenCase{"/armatures/0/bones/1/opacity", "12.5", "bones[1].opacity: expected an integer"},
        BrokenCase{"/armatures/0/bones/1/x", "\"3\"", "bones[1].x: expected a number"},
        BrokenCase{"/armatures/0/bones/1/z", "1e40", "bones[1].z: expected an integer from"},
        BrokenCase{"/armatures/0/movements", "[]", "movements: needs at least one movement"},
        BrokenCase{"/armatures/0/movements/1", R"({"name": "m", "duration": 1})", "movements[1].name: duplicate movement \"m\""},
        BrokenCase{"/armatures/0/movements/0/duration", nullptr, "movements[0].duration: required key is missing"},
        BrokenCase{"/armatures/0/movements/0/duration", "0", "movements[0].duration: expected an integer from 1"},
        BrokenCase{"/armatures/0/movements/0/frameRate", "0", "movements[0].frameRate: must be above 0"},
        BrokenCase{"/armatures/0/movements/0/loop", "1", "movements[0].loop: expected true or false"},
        BrokenCase{"/armatures/0/movements/0/tracks/0/bone", "\"ghost\"", "tracks[0].bone: no bone named \"ghost\""},
        BrokenCase{"/armatures/0/movements/0/tracks/1", R"({"bone": "b", "frames": [{"frame": 0}]})",
                   "tracks[1].bone: a second track for bone \"b\""},
        BrokenCase{"/armatures/0/movements/0/tracks/0/frames", "[]", "tracks[0].frames: needs at least one keyframe"},
        BrokenCase{"/armatures/0/movements/0/tracks/0/frames/1/frame", "0", "frames[1].frame: frames must increase (0 after 0)"},
        BrokenCase{"/armatures/0/movements/0/tracks/0/frames/1/frame", "11", "frames[1].frame: expected an integer from 0 to 10, got 11"},
        BrokenCase{"/armatures/0/movements/0/tracks/0/frames/0/frame", "-1", "frames[0].frame: expected an integer from 0 to 10"},
        BrokenCase{"/armatures/0/movements/0/tracks/0/frames/0/display", "5", "frames[0].display: display 5"},
        BrokenCase{"/armatures/0/movements/0/tracks/0/frames/0/tween", "\"bounce\"", "frames[0].tween: unknown tween \"bounce\""},
        BrokenCase{"/armatures/0/movements/0/events/0/frame", "11", "events[0].frame: expected an integer from 0 to 10"},
        BrokenCase{"/armatures/0/movements/0/events/0/name", "\"\"", "events[0].name: must not be empty"},
        BrokenCase{"/armatures/0/movements/0/events/0/bone", nullptr, "events[0].bone: required key is missing"},
        BrokenCase{"/armatures/0/movements/0/events/0/bone", "\"ghost\"", "events[0].bone: no bone named \"ghost\""},
        BrokenCase{"/sheets", "[\"\"]", "sheets[0]: expected a file name"}));

TEST(ArmatureData, WholeDecimalsAndUnknownKeysAreAccepted) {
    Json doc = baseDocument();
    // Dumps as 10.0, so the parser meets a decimal where it wants an integer. It is accepted
    // because it is whole, unlike the opacity of 12.5 refused above.
    doc["armatures"][0]["movements"][0]["duration"] = 10.0;
    // A key the format does not define must not cause an error.
    doc["armatures"][0]["note"] = "authoring tool comment";
    // A non-empty name passes, where the empty one in the cases above is refused.
    doc["sheets"] = Json::array({"extra.plist"});
    auto r = parseAnimationFile(doc.dump(), "ok.ExportJson");
    ASSERT_TRUE(r.data) << r.error;
    EXPECT_EQ(r.data->armatures[0].movements[0].duration, 10);
    EXPECT_EQ(r.data->sheets, std::vector<std::string>{"extra.plist"});
}
