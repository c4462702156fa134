// Every generated file loads with the engine's readers, and the loaders
// that make nodes from them (layouts, animations, particles, sprite sheets)
// run through every action and movement without a single warning.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/ArmatureData.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/AssetReport.h"
#include "engine/base/FileUtils.h"
#include "engine/base/PropertyList.h"
#include "engine/fx/ParticleConfig.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/SpriteSheet.h"
#include "engine/scene/Node.h"
#include "engine/ui/LayoutActions.h"
#include "engine/ui/LayoutData.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"
#include "tests/assets/PackFiles.h"

namespace {

using packtest::endsWith;

// Walks the MPEG-1/2 layer III frames of a file; returns the playing time
// in seconds, or -1 when anything but whole frames is found. `rate` gets
// the sample rate of the last frame.
double mp3Seconds(const std::string& b, int& sampleRate) {
    // Both bit-rate tables are indexed by the four-bit field of the frame header and hold 15
    // entries, so index 15 must be refused before the lookup; likewise the sample-rate tables hold
    // three entries and index 3 is refused.
    static const int kbps1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int kbps2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const int rates1[] = {44100, 48000, 32000}, rates2[] = {22050, 24000, 16000};
    size_t pos = 0;
    double seconds = 0;
    // Each turn reads one four-byte header and jumps to where the next should start. An empty file
    // skips the loop, gives 0 seconds and leaves sampleRate as the caller set it.
    while (pos + 4 <= b.size()) {
        auto u = [&](size_t i) { return static_cast<uint8_t>(b[pos + i]); };
        // A tag or other bytes before, between or after the frames fail this test, because every
        // jump must land exactly on the eleven set bits that open a header.
        if (u(0) != 0xFF || (u(1) & 0xE0) != 0xE0 || ((u(1) >> 1) & 3) != 1) return -1;  // sync, layer III
        bool v1 = ((u(1) >> 3) & 3) == 3;
        int bi = u(2) >> 4, ri = (u(2) >> 2) & 3, padding = (u(2) >> 1) & 1;
        // Besides keeping the lookups in range, this keeps the walk moving: bit-rate index 0
        // stands for 0 kbps, which without padding would make a frame of length 0 and repeat the
        // loop for good.
        if (bi == 0 || bi == 15 || ri == 3) return -1;
        int rate = v1 ? rates1[ri] : rates2[ri], kbps = v1 ? kbps1[bi] : kbps2[bi];
        sampleRate = rate;
        // The integer division drops the fraction, and the padding bit makes up for it. At 128
        // kbps and 44100 Hz, 144 * 128 * 1000 / 44100 gives 417 bytes, or 418 with padding.
        size_t len = static_cast<size_t>((v1 ? 144 : 72) * kbps * 1000 / rate + padding);
        pos += len;
        // A frame holds 1152 samples in MPEG-1 and 576 otherwise, whatever its bit rate, so one at
        // 44100 Hz adds about 0.026 s.
        seconds += (v1 ? 1152.0 : 576.0) / rate;
    }
    // A last frame cut short carries pos past the end, and one to three stray bytes leave it
    // before the end; both give -1.
    return pos == b.size() ? seconds : -1;
}

// Each file of the pack through the reader its kind calls for.
TEST(AssetPackFiles, EveryFileParsesWithTheEngineReaders) {
    auto files = packtest::filesUnder(packtest::packDir());
    // filesUnder returns an empty map when the folder does not exist, and the loop below would
    // then pass without checking a file.
    ASSERT_GT(files.size(), 100u);
    for (const auto& [rel, path] : files) {
        SCOPED_TRACE(rel);
        std::string bytes = packtest::readAll(path);
        std::string name = path.filename().string();
        if (endsWith(name, ".png") || endsWith(name, ".jpg")) {
            std::string error;
            auto img = vm::decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error);
            ASSERT_TRUE(img.has_value()) << error;
            EXPECT_GT(img->width, 0);
        } else if (endsWith(name, ".json")) {
            auto r = vm::parseLayout(bytes);
            EXPECT_TRUE(r) << r.error;
        } else if (endsWith(name, ".ExportJson")) {
            // The .json branch above does not catch these files, since the comparison is
            // case-sensitive and includes the dot.
            auto r = vm::parseAnimationFile(bytes, name);
            EXPECT_TRUE(r.data.has_value()) << r.error;
        } else if (endsWith(name, ".plist")) {
            auto plist = vm::parsePropertyList(bytes, name);
            ASSERT_TRUE(plist.value.has_value()) << plist.error;
            const vm::PlistDict* dict = plist.value->asDict();
            ASSERT_NE(dict, nullptr);
            // Two kinds of picture data share the .plist ending. The top-level "frames" key tells
            // a sprite sheet from a particle effect.
            if (dict->find("frames")) {
                auto sheet = vm::parseSpriteSheet(*plist.value, name);
                EXPECT_TRUE(sheet.ok()) << sheet.error;
            } else {
                auto p = vm::parseParticleConfig(*plist.value, name);
                ASSERT_TRUE(p.ok()) << p.error;
                EXPECT_FALSE(p.config->isInfinite()) << "a burst must end by itself";
            }
        } else if (endsWith(name, ".mp3")) {
            int rate = 0;
            double s = mp3Seconds(bytes, rate);
            // The -1 of a broken stream fails here too. One frame at 44100 Hz lasts about 0.026 s,
            // so a sound needs at least two to pass.
            EXPECT_GT(s, 0.05) << "not a clean MPEG layer III stream";
            EXPECT_EQ(rate, 44100) << "sounds at the device's rate are mixed without resampling";
            EXPECT_LT(s, 20.0);
        } else if (endsWith(name, ".ttf")) {
            ASSERT_GE(bytes.size(), 4u);
            // The length is given because the literal begins with a zero byte; without it the
            // string would end there and be empty.
            EXPECT_EQ(bytes.substr(0, 4), std::string("\0\1\0\0", 4));
        } else {
            // A new file type in the pack needs its own branch above, or this test fails for it.
            ADD_FAILURE() << "a file of a kind the game never loads";
        }
    }
}

// Runs the loaders against the real pack, with the search folders taken from the manifest as a
// lookup by bare file name needs them. Each test opens a LogCapture first, builds its nodes under
// one holder in a running scene, steps time forward and ends with expectQuiet.
class AssetPackLoaders : public testsupport::HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        vm::FileUtils::instance().setResourceRoots({packtest::packDir()});
        vm::FileUtils::instance().setSearchPaths(packtest::searchFolders());
    }
    // The layout actions, armature data and sprite frames sit in process-wide objects, so they are
    // dropped here, while the engine is still up, to keep one test's files from serving the next.
    void TearDown() override {
        vm::LayoutActions::instance().releaseAll();
        vm::ArmatureDataManager::destroyInstance();
        vm::SpriteFrameCache::instance().removeAll();
        HeadlessEngine::TearDown();
    }
    // Names come in manifest order. An entry without "kind" or "name" makes at() throw, which
    // fails the test.
    std::vector<std::string> namesOfKind(const std::string& kind) {
        std::vector<std::string> out;
        for (const auto& a : packtest::manifest().at("assets"))
            if (a.at("kind") == kind) out.push_back(a.at("name").get<std::string>());
        return out;
    }
    // Call it after the last step, while the capture is still open, because problems can turn up
    // during playback as well as during loading. It reads two sources: logged warnings and the
    // report of missing assets.
    void expectQuiet(const testsupport::LogCapture& log) {
        for (const auto& w : log.warnings()) ADD_FAILURE() << "warning: " << w;
        for (const auto& m : vm::AssetReport::instance().entries()) ADD_FAILURE() << "missing " << m.kind << " " << m.name << ": " << m.reason;
    }
};

TEST_F(AssetPackLoaders, LayoutsBuildAndPlayEveryAction) {
    testsupport::LogCapture log;
    vm::Node* holder = vm::Node::create();
    runInScene(holder);
    for (const auto& file : namesOfKind("layout")) {
        SCOPED_TRACE(file);
        vm::Widget* root = vm::LayoutReader::createFromFile(file);
        ASSERT_NE(root, nullptr);
        holder->addChild(root);
        // Parsed a second time to get the action names, which are then played through
        // LayoutActions under the file's name.
        auto parsed = vm::parseLayout(*vm::FileUtils::instance().readText(file));
        for (const auto& action : parsed.layout->actions) {
            EXPECT_TRUE(vm::LayoutActions::instance().play(file, action.name)) << action.name;
            stepSeconds(1.0f);
        }
    }
    step(2);
    expectQuiet(log);
}

// Earlier armatures stay under the holder while later files are loaded and stepped, so whatever a
// callback refers to must outlive the loop turn that set it or be cleared.
TEST_F(AssetPackLoaders, AnimationsShowEveryBoneAndPlayEveryMovementToItsEnd) {
    testsupport::LogCapture log;
    ASSERT_TRUE(vm::SpriteFrameCache::instance().addSpriteFramesWithFile("elements.plist"));
    vm::Node* holder = vm::Node::create();
    runInScene(holder);
    for (const auto& file : namesOfKind("animation")) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(vm::ArmatureDataManager::getInstance()->addArmatureFileInfo(file));
        // The armature is looked up by the file name without its ending, so the name inside the
        // file has to match the name of the file.
        std::string armatureName = file.substr(0, file.size() - std::string(".ExportJson").size());
        vm::Armature* arm = vm::Armature::create(armatureName);
        ASSERT_NE(arm, nullptr);
        holder->addChild(arm);
        for (const auto& movement : arm->getArmatureData().movements) {
            SCOPED_TRACE(movement.name);
            size_t events = 0;
            arm->getAnimation()->setFrameEventCallFunc([&](vm::Bone*, const std::string&, int, int) { ++events; });
            arm->getAnimation()->play(movement.name);
            // The extra 0.1 s carries playback past the last frame, so rounding in the steps can't
            // leave the movement just short of its end.
            stepSeconds(static_cast<float>(movement.passSeconds()) + 0.1f);
            // At least, not exactly, because a looping movement may start its next pass in the
            // extra 0.1 s and fire early events again.
            EXPECT_GE(events, movement.events.size());
            if (!movement.loop) {
                EXPECT_TRUE(arm->getAnimation()->isComplete());
            }
        }
        // The callback holds a reference to the last movement's `events`, which no longer exists
        // here, while the armature stays in the scene and is stepped along with the next files.
        arm->getAnimation()->setFrameEventCallFunc({});
    }
    expectQuiet(log);
}

TEST_F(AssetPackLoaders, ParticleBurstsEndByThemselves) {
    testsupport::LogCapture log;
    vm::Node* holder = vm::Node::create();
    runInScene(holder);
    for (const auto& file : namesOfKind("particle")) {
        SCOPED_TRACE(file);
        vm::ParticleSystem* ps = vm::ParticleSystem::create(file);
        ASSERT_NE(ps, nullptr);
        holder->addChild(ps);
        const vm::ParticleConfig& c = ps->getSimulation().config();
        // The last particle may be born as emission ends and live the longest life allowed. With a
        // duration of 0.5 s and a lifespan of 1 s give or take 0.25 s, the wait is 0.5 + 1 + 0.25
        // + 0.1 = 1.85 s.
        float life = c.duration + c.lifespan.value + c.lifespan.variance + 0.1f;
        stepSeconds(life);
        EXPECT_TRUE(ps->isFinished()) << "still running after " << life << " s";
    }
    expectQuiet(log);
}

}  // namespace
