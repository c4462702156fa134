// The menu's corner plants from the real asset pack: a plant that is on
// screen never vanishes from one frame to the next. A movement that shows a
// plant (grows it in) starts from hidden, so it may only follow a movement
// that leaves the plant hidden, whatever starts it (the three-second
// greeting, an early tap, a big splash).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/anim/Armature.h"
#include "engine/anim/Bone.h"
#include "engine/input/Touch.h"
#include "screens/MosaroMainMenuLayer.h"
#include "tests/screens/ScreenFixture.h"

namespace {

using screentest::ScreenFixture;

class MenuCornersTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // The pack's animations only (not the screens' test stand-ins).
        const std::string src = testsupport::sourceDir();
        vm::FileUtils::instance().setResourceRoots({src + "/assets/pack"});
        vm::FileUtils::instance().setSearchPaths({"anim", "common", "effect", "gameui", "ui_wz"});
        for (const char* file : {"bottomleft.ExportJson", "bottomright.ExportJson", "topleft.ExportJson",
                                 "topright.ExportJson", "lianyi.ExportJson", "lianyi_2.ExportJson", "yu.ExportJson",
                                 "yu2.ExportJson", "yu3.ExportJson"})
            ASSERT_TRUE(vm::ArmatureDataManager::getInstance()->addArmatureFileInfo(file)) << file;
        srand48(3);
    }
    // The strongest alpha each corner drew in the last frame.
    std::map<std::string, int> cornerAlpha() {
        std::map<const void*, std::string> boneOwner;
        for (vm::Node* child : menu_->getChildren()) {
            auto* a = dynamic_cast<vm::Armature*>(child);
            if (!a) continue;
            const std::string& name = a->getArmatureName();
            if (name != "bottomleft" && name != "bottomright" && name != "topleft" && name != "topright") continue;
            for (size_t i = 0; i < a->getBoneCount(); ++i) boneOwner[a->getBoneAt(int(i))] = name;
        }
        std::map<std::string, int> alpha;
        for (const auto& [bone, name] : boneOwner) alpha[name] = 0;
        for (const vm::RecordedQuad& q : renderer().lastFrame()) {
            auto it = boneOwner.find(q.source);
            if (it != boneOwner.end()) alpha[it->second] = std::max(alpha[it->second], int(q.color.a));
        }
        return alpha;
    }
    MosaroMainMenuLayer* menu_ = nullptr;
};

TEST_F(MenuCornersTest, PlantOnScreenNeverBlinksOut) {
    struct Case {
        const char* name;
        int tapAtFrame;  // -1: no tap, the greeting comes after three seconds
    };
    for (Case c : {Case{"greeting after three seconds", -1}, Case{"greeting by an early tap", 20},
                   Case{"tap after the greeting", 250}}) {
        SCOPED_TRACE(c.name);
        menu_ = MosaroMainMenuLayer::create();  // a fresh menu per case
        runInScene(menu_);
        std::map<std::string, int> last = cornerAlpha();
        for (int frame = 1; frame <= 6 * 60; ++frame) {
            if (frame == c.tapAtFrame) menu_->onTouchEnded(vm::Touch::create(0, vm::Vec2(100, 100)));
            step();
            std::map<std::string, int> now = cornerAlpha();
            for (const auto& [corner, alpha] : now) {
                SCOPED_TRACE(testing::Message() << corner << " at frame " << frame);
                if (last[corner] >= 128) {
                    EXPECT_GT(alpha, last[corner] / 4) << "a visible plant vanished at once";
                }
            }
            last = now;
        }
        EXPECT_TRUE(menu_->isIntroPlayed());
        for (const auto& [corner, alpha] : last) EXPECT_GT(alpha, 200) << corner << " is on screen in the end";
    }
}

}  // namespace
