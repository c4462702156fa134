// An animation whose picture is missing still builds and plays: the bone
// that would show it draws nothing, the other bones draw, its events still
// come, and one warning names the missing picture.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/Bone.h"
#include "engine/base/AssetReport.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "tests/engine/anim/AnimEngineFixture.h"

namespace {

// Two bones: "seen" shows a picture that exists, "lost" one that does not.
const char* const kAnimation = R"({
  "version": 1,
  "armatures": [ {
    "name": "anim_lost_picture",
    "bones": [
      { "name": "seen", "displays": ["anim_here.png"] },
      { "name": "lost", "z": 1, "displays": ["anim_nowhere.png"] }
    ],
    "movements": [ {
      "name": "Play", "duration": 10,
      "tracks": [ { "bone": "lost", "frames": [ { "frame": 0, "x": 0 }, { "frame": 10, "x": 40 } ] } ],
      "events": [ { "frame": 5, "name": "half", "bone": "lost" } ]
    } ]
  } ]
})";

class AnimationLostPicture : public animtest::AnimEngine {
protected:
    void SetUp() override {
        animtest::AnimEngine::SetUp();
        vm::FileUtils::instance().setResourceRoots({dataDir()});
        vm::FileUtils::instance().setSearchPaths({});
        std::ofstream(dataDir() + "/anim_lost_picture.ExportJson") << kAnimation;
        ASSERT_TRUE(vm::writePng(dataDir() + "/anim_here.png", 4, 4, std::vector<uint8_t>(64, 255)));
    }
};

TEST_F(AnimationLostPicture, PlaysWithoutThePictureAndWarnsOnceNamingIt) {
    testsupport::LogCapture log;
    ASSERT_TRUE(vm::ArmatureDataManager::getInstance()->addArmatureFileInfo("anim_lost_picture.ExportJson"));
    vm::Layer* layer = vm::Layer::create();
    runInScene(layer);
    vm::Armature* a = vm::Armature::create("anim_lost_picture");
    ASSERT_NE(a, nullptr);
    layer->addChild(a);
    std::vector<std::string> events;
    a->getAnimation()->setFrameEventCallFunc(
        [&](vm::Bone* bone, const std::string& name, int, int) { events.push_back(bone->getBoneName() + " " + name); });
    a->getAnimation()->play("Play", 0);
    step(20);

    EXPECT_EQ(events, std::vector<std::string>{"lost half"});
    bool seenDrawn = false;
    for (const vm::RecordedQuad& q : renderer().lastFrame()) {
        EXPECT_EQ(q.textureName.find("anim_nowhere.png"), std::string::npos) << q.textureName;
        if (q.textureName.find("anim_here.png") != std::string::npos) seenDrawn = true;
    }
    EXPECT_TRUE(seenDrawn);
    EXPECT_EQ(log.countContaining("anim_nowhere.png"), 1u);
    EXPECT_EQ(log.warnings().size(), 1u);
    // A second armature of the same file does not warn again.
    EXPECT_NE(vm::Armature::create("anim_lost_picture"), nullptr);
    EXPECT_EQ(log.countContaining("anim_nowhere.png"), 1u);
}

}  // namespace
