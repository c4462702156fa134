// The emitter node: made from a particle file, drawn as quads of the file's
// texture, advanced only in the running scene, free or relative particles,
// and removing itself when a finite emitter's last particle dies.
#include "engine/fx/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/AssetReport.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Layer.h"
#include "tests/support/HeadlessEngine.h"

using vm::ParticleSystem;

namespace {

class ParticleSystemTest : public testsupport::HeadlessEngine {
protected:
    void SetUp() override {
        testsupport::HeadlessEngine::SetUp();
        vm::FileUtils::instance().setSearchPaths({"fx"});
        layer = vm::Layer::create();
        runInScene(layer);
    }

    ParticleSystem* addEmitter(const std::string& file, vm::Vec2 at) {
        ParticleSystem* p = ParticleSystem::create(file);
        if (!p) return nullptr;
        p->setPosition(at);
        layer->addChild(p);
        return p;
    }

    std::vector<vm::RecordedQuad> quadsOf(const vm::Node* source) {
        std::vector<vm::RecordedQuad> out;
        for (const auto& q : renderer().lastFrame())
            if (q.source == source) out.push_back(q);
        return out;
    }

    vm::Layer* layer = nullptr;
};

TEST_F(ParticleSystemTest, DrawsOneQuadOfTheFileTexturePerLivingParticle) {
    ParticleSystem* p = addEmitter("fx_burst.plist", {100, 200});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getParticleCount(), 0u);  // nothing before its first frame in the scene
    step(6);
    ASSERT_GT(p->getParticleCount(), 0u);
    auto quads = quadsOf(p);
    ASSERT_EQ(quads.size(), p->getParticleCount());
    for (const auto& q : quads) {
        // The path in the file is reduced to the bare name and found by search.
        EXPECT_NE(q.textureName.find("fx_spark.png"), std::string::npos) << q.textureName;
        // Straight up from the emitter, no spread; 16 units shrinking towards 8.
        EXPECT_NEAR(q.bounds.midX(), 100, 1e-3);
        EXPECT_GE(q.bounds.midY(), 200);
        EXPECT_LE(q.bounds.size.width, 16.0f);
        EXPECT_GT(q.bounds.size.width, 8.0f);
        // Orange at full alpha, premultiplied.
        EXPECT_EQ(q.color.r, 255);
        EXPECT_EQ(q.color.g, 128);
        EXPECT_EQ(q.color.b, 0);
        EXPECT_EQ(q.color.a, 255);
    }
    // The node's opacity fades every particle (premultiplied).
    p->setOpacity(51);
    step();
    for (const auto& q : quadsOf(p)) {
        EXPECT_EQ(q.color.a, 51);
        EXPECT_EQ(q.color.r, 51);
    }
}

TEST_F(ParticleSystemTest, RadialEmitterCirclesAtItsRadius) {
    ParticleSystem* p = addEmitter("fx_ring.plist", {300, 300});
    ASSERT_NE(p, nullptr);
    step(20);
    auto quads = quadsOf(p);
    ASSERT_FALSE(quads.empty());
    for (const auto& q : quads) {
        float r = vm::Vec2(q.bounds.midX() - 300, q.bounds.midY() - 300).length();
        EXPECT_LE(r, 40.0f + 1e-3f);   // born at the max radius, moving in
        EXPECT_GT(r, 40.0f - 40.0f * 20.0f / 60.0f - 1e-3f);
    }
}

TEST_F(ParticleSystemTest, NothingAdvancesOutsideTheRunningScene) {
    ParticleSystem* p = ParticleSystem::create("fx_burst.plist");
    ASSERT_NE(p, nullptr);
    p->retain();
    step(30);
    EXPECT_EQ(p->getParticleCount(), 0u);
    EXPECT_TRUE(p->isActive());
    layer->addChild(p);
    p->release();
    step(3);
    EXPECT_GT(p->getParticleCount(), 0u);
}

struct FollowCase {
    vm::ParticlePositionType type;
    float expectedShift;  // how far the old particles move with the emitter
};

class ParticlePositionTypes : public ParticleSystemTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(ParticlePositionTypes, MovingTheEmitterMovesOnlyRelativeParticles) {
    ParticleSystem* p = addEmitter("fx_ring.plist", {300, 300});
    ASSERT_NE(p, nullptr);
    p->setPositionType(GetParam().type);
    step(12);
    const auto before = quadsOf(p);
    ASSERT_FALSE(before.empty());
    p->setPosition(400, 300);
    step();
    const auto after = quadsOf(p);
    ASSERT_GE(after.size(), before.size());  // none has died yet; newcomers come last
    for (size_t i = 0; i < before.size(); ++i) {
        float dx = after[i].bounds.midX() - before[i].bounds.midX();
        EXPECT_NEAR(dx, GetParam().expectedShift, 3.0f) << i;  // one frame of their own motion
    }
}

INSTANTIATE_TEST_SUITE_P(Types, ParticlePositionTypes,
                         ::testing::Values(FollowCase{vm::ParticlePositionType::Free, 0.0f},
                                           FollowCase{vm::ParticlePositionType::Relative, 100.0f}),
                         [](const auto& info) {
                             return std::string(info.param.type == vm::ParticlePositionType::Free ? "Free" : "Relative");
                         });

TEST_F(ParticleSystemTest, FiniteEmitterRemovesItselfWhenItsLastParticleDies) {
    ParticleSystem* p = addEmitter("fx_burst.plist", {100, 100});
    ASSERT_NE(p, nullptr);
    p->setAutoRemoveOnFinish(true);
    stepSeconds(0.5f);  // the emission time is over, its particles still live
    EXPECT_EQ(p->getParent(), layer);
    EXPECT_FALSE(p->isActive());
    EXPECT_GT(p->getParticleCount(), 0u);
    stepSeconds(0.3f);  // 0.25 s of life after the last birth
    EXPECT_TRUE(layer->getChildren().empty());
    step(2);  // and it is gone without trouble
    EXPECT_TRUE(renderer().lastFrame().empty());
}

TEST_F(ParticleSystemTest, WithoutAutoRemoveAFinishedEmitterStays) {
    ParticleSystem* p = addEmitter("fx_burst.plist", {100, 100});
    ASSERT_NE(p, nullptr);
    stepSeconds(1.0f);
    EXPECT_TRUE(p->isFinished());
    EXPECT_EQ(p->getParent(), layer);
    EXPECT_TRUE(quadsOf(p).empty());
    // Reset starts it again.
    p->resetSystem();
    step(3);
    EXPECT_GT(p->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, EndlessEmitterLeavesOnlyOnceStopped) {
    ParticleSystem* p = addEmitter("fx_ring.plist", {0, 0});
    ASSERT_NE(p, nullptr);
    p->setAutoRemoveOnFinish(true);
    stepSeconds(3.0f);
    EXPECT_EQ(p->getParent(), layer);
    p->stopSystem();
    stepSeconds(1.1f);  // particles live 1 s
    EXPECT_TRUE(layer->getChildren().empty());
}

TEST_F(ParticleSystemTest, EffectsLeaveTheGameRandomSequenceAlone) {
    srand48(1234);
    const long expected[3] = {lrand48(), lrand48(), lrand48()};
    srand48(1234);
    ASSERT_NE(addEmitter("fx_burst.plist", {100, 100}), nullptr);
    ASSERT_NE(addEmitter("fx_ring.plist", {300, 300}), nullptr);
    step(40);
    for (long e : expected) EXPECT_EQ(lrand48(), e);
}

struct BadParticleFile {
    const char* file;
    const char* warningNames;  // what the one warning must name
    const char* reason;
};

// Files are parsed once and kept by name; a file that changed on disk is read
// again once the search folders are set again (as a new screen or data
// folder does), and a name that now means another folder's file is that file.
TEST_F(ParticleSystemTest, AChangedFileIsReadAgainWhenTheSearchFoldersChange) {
    testsupport::TempDir dir;
    std::filesystem::copy_file(testsupport::sourceDir() + "/tests/data/fx/fx_spark.png", dir.path() + "/fx_spark.png");
    std::filesystem::create_directory(dir.path() + "/other");
    auto writeBurst = [&](const std::string& at, int maxParticles) {
        std::ofstream(dir.path() + at + "/changing.plist", std::ios::trunc)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
            << "<key>maxParticles</key><integer>" << maxParticles << "</integer>"
            << "<key>duration</key><real>0.5</real><key>particleLifespan</key><real>0.25</real>"
            << "<key>textureFileName</key><string>fx_spark.png</string></dict></plist>";
    };
    auto maxParticlesOfNew = [] {
        ParticleSystem* p = ParticleSystem::create("changing.plist");
        return p ? p->getSimulation().config().maxParticles : -1;
    };
    vm::FileUtils::instance().setResourceRoots({dir.path()});
    vm::FileUtils::instance().setSearchPaths({});
    writeBurst("", 7);
    EXPECT_EQ(maxParticlesOfNew(), 7);
    EXPECT_EQ(maxParticlesOfNew(), 7);
    writeBurst("", 1234);  // another size on disk
    EXPECT_EQ(maxParticlesOfNew(), 7);  // kept: no file-system look-up per burst
    vm::FileUtils::instance().setSearchPaths({});
    EXPECT_EQ(maxParticlesOfNew(), 1234);
    writeBurst("/other", 55);
    vm::FileUtils::instance().setSearchPaths({"other"});
    EXPECT_EQ(maxParticlesOfNew(), 55);
}

class ParticleFileFaults : public ParticleSystemTest, public ::testing::WithParamInterface<BadParticleFile> {};

TEST_P(ParticleFileFaults, CreateIsNullWithOneWarning) {
    testsupport::LogCapture log;
    EXPECT_EQ(ParticleSystem::create(GetParam().file), nullptr);
    EXPECT_EQ(ParticleSystem::create(GetParam().file), nullptr);
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_NE(log.warnings()[0].find(GetParam().warningNames), std::string::npos) << log.warnings()[0];
    EXPECT_NE(log.warnings()[0].find(GetParam().reason), std::string::npos) << log.warnings()[0];
    step(2);  // nothing left behind breaks a frame
}

INSTANTIATE_TEST_SUITE_P(
    Files, ParticleFileFaults,
    ::testing::Values(BadParticleFile{"fx_nowhere.plist", "fx_nowhere.plist", "not found"},
                      BadParticleFile{"fx_bad_xml.plist", "fx_bad_xml.plist", "fx_bad_xml.plist:"},
                      BadParticleFile{"fx_not_particles.plist", "fx_not_particles.plist", "maxParticles"},
                      BadParticleFile{"fx_no_texture_file.plist", "fx_nowhere.png", "not found"}),
    [](const auto& info) {
        std::string n = info.param.file;
        return n.substr(0, n.find('.'));
    });

}  // namespace
