// What one animation file may hold: a file over any limit (bones,
// movements, displays, events, keyframes, armatures, sheets, name length,
// file size) is refused with a message naming the limit, and through the
// registry with one warning; a file right at the limits still parses, its
// bones found by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/anim/ArmatureData.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/AssetReport.h"
#include "engine/base/FileUtils.h"
#include "tests/engine/anim/AnimEngineFixture.h"

namespace {

// The parts of one armature's text; every list is built by a count.
struct Shape {
    // The defaults describe a small file that parses, so a test that raises one count knows which
    // limit it meets.
    int armatures = 1;
    int bones = 2;
    int movements = 1;
    int displays = 1;
    int events = 1;
    // Keep this no larger than the bone count, or tracks would name bones the file does not have.
    int tracks = 1;          // tracks in the first movement, bones 0..n-1
    int keysPerTrack = 2;
    int sheets = 1;
    size_t nameBytes = 4;    // length of the first bone's name
};

// Commas go only between items, so a count of 0 gives an empty but valid JSON list.
std::string repeat(int n, const std::function<std::string(int)>& item) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        if (i) out += ',';
        out += item(i);
    }
    return out;
}

// Bone 0 alone carries the adjustable length; its run of 'r' cannot clash with "b1", "b2" and so
// on.
std::string boneName(int i, const Shape& s) { return i == 0 ? std::string(s.nameBytes, 'r') : "b" + std::to_string(i); }

std::string fileText(const Shape& s) {
    auto bone = [&](int i) {
        std::string b = "{\"name\":\"" + boneName(i, s) + "\"";
        if (i > 0) b += ",\"parent\":\"" + boneName(i - 1, s) + "\"";  // a chain: each parent looked up
        if (i == 0) b += ",\"displays\":[" + repeat(s.displays, [](int d) { return "\"d" + std::to_string(d) + ".png\""; }) + "]";
        return b + "}";
    };
    auto track = [&](int t) {
        return "{\"bone\":\"" + boneName(t, s) + "\",\"frames\":[" +
               repeat(s.keysPerTrack, [](int k) { return "{\"frame\":" + std::to_string(k) + "}"; }) + "]}";
    };
    auto movement = [&](int m) {
        // Keys sit on frames 0 to n-1 and the duration is n, so the last key falls inside the
        // movement.
        std::string text = "{\"name\":\"m" + std::to_string(m) + "\",\"duration\":" + std::to_string(s.keysPerTrack);
        if (m == 0) {
            text += ",\"tracks\":[" + repeat(s.tracks, track) + "]";
            // The remainder keeps each event on an existing bone of the first armature: with 2
            // bones, event 3 goes to bone 1.
            text += ",\"events\":[" + repeat(s.events, [&](int e) {
                        return "{\"frame\":0,\"name\":\"e\",\"bone\":\"" + boneName(e % s.bones, s) + "\"}";
                    }) + "]";
        }
        return text + "}";
    };
    auto armature = [&](int a) {
        // Only the first armature gets the full lists. Later ones have one bone but still write
        // the first movement's tracks and events, so leave those counts at 1 when raising the
        // number of armatures.
        return "{\"name\":\"a" + std::to_string(a) + "\",\"bones\":[" + repeat(a == 0 ? s.bones : 1, bone) +
               "],\"movements\":[" + repeat(a == 0 ? s.movements : 1, movement) + "]}";
    };
    return "{\"version\":1,\"sheets\":[" + repeat(s.sheets, [](int i) { return "\"s" + std::to_string(i) + ".plist\""; }) +
           "],\"armatures\":[" + repeat(s.armatures, armature) + "]}";
}

struct Over {
    const char* what;
    Shape shape;
    const char* expected;  // in the error
};

Shape with(const std::function<void(Shape&)>& change) {
    Shape s;
    change(s);
    return s;
}

// Each case goes just past its limit. For keyframes, 64 tracks of 4097 keys make 262208, while no
// other count goes over; the bones are raised to 64 as well so that each track has its bone.
const Over kOver[] = {
    {"bones", with([](Shape& s) { s.bones = 4097; }), "4097 bones, more than the 4096"},
    {"movements", with([](Shape& s) { s.movements = 1025; }), "1025 movements, more than the 1024"},
    {"displays", with([](Shape& s) { s.displays = 257; }), "257 displays, more than the 256"},
    {"events", with([](Shape& s) { s.events = 4097; }), "4097 events, more than the 4096"},
    {"keyframes", with([](Shape& s) { s.bones = 64; s.tracks = 64; s.keysPerTrack = 4097; }),
     "more keyframes than the 262144"},
    {"armatures", with([](Shape& s) { s.armatures = 257; }), "257 armatures, more than the 256"},
    {"sheets", with([](Shape& s) { s.sheets = 257; }), "257 sheets, more than the 256"},
    {"name length", with([](Shape& s) { s.nameBytes = 1025; }), "longer than 1024 bytes"},
};

TEST(AnimationLimits, AFileOverALimitIsRefusedNamingIt) {
    // Without this check, a fault in the generated text could pass for a refusal in the cases
    // below.
    ASSERT_TRUE(vm::parseAnimationFile(fileText(Shape{}), "ok.ExportJson").data) << "the base file parses";
    for (const Over& o : kOver) {
        SCOPED_TRACE(o.what);
        const auto r = vm::parseAnimationFile(fileText(o.shape), "big.ExportJson");
        EXPECT_FALSE(r.data);
        EXPECT_NE(r.error.find(o.expected), std::string::npos) << r.error;
    }
    // Blank text would not parse at any size, so only the message shows that the size was the
    // reason.
    const std::string huge(vm::kMaxAnimationFileBytes + 1, ' ');
    const auto r = vm::parseAnimationFile(huge, "huge.ExportJson");
    EXPECT_FALSE(r.data);
    EXPECT_NE(r.error.find("more than the 8388608"), std::string::npos) << r.error;
}

TEST(AnimationLimits, AFileAtEveryLimitParsesAndFindsItsBonesByName) {
    Shape s;
    s.bones = 4096;
    s.tracks = 4096;
    s.events = 4096;
    // 4096 tracks of 64 keys make exactly 262144. Their text takes about 3.4 MB, which leaves the
    // file under the size limit too.
    s.keysPerTrack = 64;  // 262144 keys
    s.displays = 256;
    s.nameBytes = 1024;
    const auto r = vm::parseAnimationFile(fileText(s), "full.ExportJson");
    ASSERT_TRUE(r.data) << r.error;
    const vm::ArmatureData& a = r.data->armatures[0];
    ASSERT_EQ(a.bones.size(), 4096u);
    // Indexes follow the order in the file, so the last bone is 4095 and its parent 4094. "b4096"
    // was never written and gives -1.
    EXPECT_EQ(a.findBone("b4095"), 4095);
    EXPECT_EQ(a.bones[4095].parent, 4094);
    EXPECT_EQ(a.findBone(std::string(1024, 'r')), 0);
    EXPECT_EQ(a.findBone("b4096"), -1);
    EXPECT_EQ(a.movements[0].tracks[4095].bone, 4095);
    // Event 4095 names bone 4095 % 4096, the last one.
    EXPECT_EQ(a.movements[0].events[4095].bone, 4095);
}

class AnimationLimitsOnDisk : public animtest::AnimEngine {};

// The file of the report: 100,000 bones (3.6 MB) once took 15 s of CPU.
TEST_F(AnimationLimitsOnDisk, A100000BoneFileIsOneWarningNamingTheFileAndTheLimit) {
    std::filesystem::create_directories(dataDir() + "/anim");
    Shape s;
    s.bones = 100000;
    {
        // The inner block closes the stream, so the whole file is on disk before the registry
        // reads it.
        std::ofstream out(dataDir() + "/anim/bones.ExportJson", std::ios::binary);
        out << fileText(s);
    }
    // The fixture's search path "anim" still applies under this new root, which is how the bare
    // file name is found.
    vm::FileUtils::instance().setResourceRoots({dataDir()});
    // Clears what earlier tests reported, so the count below belongs to this file alone.
    vm::AssetReport::instance().clear();
    testsupport::LogCapture log;
    auto* m = vm::ArmatureDataManager::getInstance();
    EXPECT_FALSE(m->addArmatureFileInfo("bones.ExportJson"));
    // The second request is refused as well but must add no warning; the single warning expected
    // below covers both calls.
    EXPECT_FALSE(m->addArmatureFileInfo("bones.ExportJson"));
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_NE(log.warnings()[0].find("bones.ExportJson"), std::string::npos) << log.warnings()[0];
    EXPECT_NE(log.warnings()[0].find("100000 bones, more than the 4096"), std::string::npos) << log.warnings()[0];
}

}  // namespace
