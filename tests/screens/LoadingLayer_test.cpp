// The loading screen: one sound per frame, the sheet on the first frame,
// the animation data in the background, and the switch to the menu only
// once all three are done.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/scene/TransitionFade.h"
#include "screens/MosaroLoadingLayer.h"
#include "screens/MosaroMainMenuLayer.h"
#include "tests/screens/ScreenFixture.h"

namespace {

using screentest::ScreenFixture;

class LoadingLayerTest : public ScreenFixture {
protected:
    // Runs a loading screen and returns the number of frames it stayed on
    // screen (the frame of its switch), or -1 when it never switched.
    int framesUntilSwitch(int maxFrames = 2000) {
        vm::Scene* loading = runInScene(loading_);
        int frame = 1;
        while (vm::Director::getInstance()->getRunningScene() == loading) {
            if (frame >= maxFrames) return -1;
            // The loader thread reports in real time; give it some.
            if (!MosaroLoadingLayer::bAnimationFinish) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            step();
            ++frame;
        }
        return frame;
    }
    int preloads() const {
        int n = 0;
        for (const auto& c : vm::activeNullAudio()->calls())
            if (c.op == "preloadEffect" || c.op == "preloadMusic" || c.op == "preloadBackgroundMusic") ++n;
        return n;
    }
    void SetUp() override {
        ScreenFixture::SetUp();
        loading_ = MosaroLoadingLayer::create();  // fills the tables the tests may change
    }
    MosaroLoadingLayer* loading_ = nullptr;
};

TEST_F(LoadingLayerTest, SoundTableHoldsTheMusicThenEighteenEffects) {
    ASSERT_EQ(SoundArray.size(), 19u);
    EXPECT_EQ(SoundArray[0], "beijyinyinxiao.mp3");
    EXPECT_EQ(SoundArray[5], "anniu.mp3");
    EXPECT_EQ(SoundArray[18], "shuidixialuo.mp3");
    ASSERT_EQ(PlistFileArray.size(), 1u);
    EXPECT_EQ(PlistFileArray[0], "elements.plist");
}

TEST_F(LoadingLayerTest, SwitchesToTheMenuAtOnceAfterEveryStepWithTheMusicLooping) {
    const int frame = framesUntilSwitch();
    ASSERT_GE(frame, 19);
    EXPECT_TRUE(MosaroLoadingLayer::bSoundFinish && MosaroLoadingLayer::bImageFinish &&
                MosaroLoadingLayer::bAnimationFinish && MosaroLoadingLayer::bChangeLayer);
    // No fade: the menu is the running scene on the switch frame itself.
    vm::Scene* scene = vm::Director::getInstance()->getRunningScene();
    EXPECT_EQ(dynamic_cast<vm::TransitionFade*>(scene), nullptr);
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(dynamic_cast<MosaroMainMenuLayer*>(scene->getChildByTag(50)), nullptr);
    EXPECT_EQ(audio().currentMusic(), "beijyinyinxiao.mp3");
    EXPECT_EQ(preloads(), 19);
    EXPECT_EQ(hostCalls.front().op, "playAd");
    ASSERT_FALSE(hostCalls.front().args.empty());
    EXPECT_EQ(hostCalls.front().args[0], "false");
}

TEST_F(LoadingLayerTest, NeverSwitchesBeforeTheNineteenthSoundEvenWithAnimationsReady) {
    MosaroLoadingLayer::bAnimationFinish = true;
    EXPECT_EQ(framesUntilSwitch(), 19);
}

TEST_F(LoadingLayerTest, AnEmptySoundNameIsSkippedButStillTakesItsFrame) {
    MosaroLoadingLayer::bAnimationFinish = true;
    SoundArray[0] = "";
    SoundArray[7] = "";
    EXPECT_EQ(framesUntilSwitch(), 19);
    EXPECT_EQ(preloads(), 17);
}

TEST_F(LoadingLayerTest, NeverSwitchesBeforeTheResourceStepAtQuarterSecond) {
    // With one sound and the animations ready, only the 0.26 s step is left.
    MosaroLoadingLayer::bAnimationFinish = true;
    SoundArray.resize(1);
    const int frame = framesUntilSwitch();
    EXPECT_GE(frame * (1.0 / 60.0), 0.26 - 1e-6);
    EXPECT_LE(frame, 17);
    EXPECT_TRUE(MosaroLoadingLayer::bImageFinish);
}

TEST_F(LoadingLayerTest, SwitchesOnlyOncePerProcess) {
    ASSERT_GE(framesUntilSwitch(), 19);
    loading_ = MosaroLoadingLayer::create();
    EXPECT_EQ(framesUntilSwitch(60), -1);
}

}  // namespace
