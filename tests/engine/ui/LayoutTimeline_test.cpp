// Named timeline actions of a loaded layout: position, scale, opacity and
// visibility on the stepped clock, looping, one action at a time, and
// releasing a file's actions.
#include "engine/ui/LayoutTimeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/LayoutReader.h"
#include "tests/engine/ui/UiEngineFixture.h"

using vm::LayoutActions;

namespace {

// Plays the actions stored in one layout file and checks widget values after a counted number of
// frames. One step() is 1/60 s: the one-second pulse takes 60 steps, and Animation0, half a second
// long, takes 30. The file name is the key: loading registers a timeline under it, and
// LayoutActions finds, plays and releases by it. The finished callback puts names into a list,
// which shows both the count and the order of endings.
constexpr const char* kFile = "ui_screen.json";

class LayoutTimelineTest : public uitest::UiEngine {
protected:
    // The order matters: the base fixture empties the registry and makes the layer, loading
    // registers the timeline, and only then can it be fetched. The tree joins the layer because
    // actions stand still outside a scene. A failed ASSERT in SetUp keeps the test body from
    // running, so the tests use these pointers unchecked.
    void SetUp() override {
        uitest::UiEngine::SetUp();
        root = vm::LayoutReader::createFromFile(kFile);
        ASSERT_NE(root, nullptr);
        layer->addChild(root);
        icon = root->findByName("icon");
        title = root->findByName("title");
        score = root->findByName("score");
        ASSERT_TRUE(icon && title && score);
        timeline = LayoutActions::instance().getTimeline(kFile);
        ASSERT_NE(timeline, nullptr);
        timeline->setFinishedCallback([this](const std::string& name) { finished.push_back(name); });
        step();
    }

    vm::Widget* root = nullptr;
    vm::Widget* icon = nullptr;
    vm::Widget* title = nullptr;
    vm::Widget* score = nullptr;
    vm::LayoutTimeline* timeline = nullptr;
    std::vector<std::string> finished;
};

TEST_F(LayoutTimelineTest, ActionAnimatesPositionScaleOpacityAndVisibility) {
    // The start values differ from the first keys, so the checks right after play() can pass only
    // if it applied them: position goes from (0, 0) to (-100, -100), scale from 5 to 1.
    icon->setPosition(0, 0);
    icon->setScale(5);
    EXPECT_EQ(timeline->getActionNames(), (std::vector<std::string>{"Animation0", "pulse", "hidescore"}));
    ASSERT_TRUE(LayoutActions::instance().play(kFile, "Animation0"));
    // The values at 0 apply at once.
    EXPECT_EQ(icon->getPosition(), vm::Vec2(-100, -100));
    EXPECT_FLOAT_EQ(icon->getScaleX(), 1);
    EXPECT_EQ(icon->getOpacity(), 200);
    EXPECT_TRUE(LayoutActions::instance().isPlaying(kFile, "Animation0"));

    step(5);  // before the first opacity key: from where it was (200) towards 0
    EXPECT_EQ(icon->getOpacity(), 100);
    step(5);
    EXPECT_EQ(icon->getOpacity(), 0);
    step(5);  // frame 15 of 30
    // Half way: x runs from -100 to -40, scale x from 1 to 2 and scale y from 1 to 3, giving -70,
    // 1.5 and 2.
    EXPECT_NEAR(icon->getPositionX(), -70, 1e-3);
    EXPECT_NEAR(icon->getScaleX(), 1.5, 1e-5);
    EXPECT_NEAR(icon->getScaleY(), 2.0, 1e-5);
    step(14);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_TRUE(finished.empty());
    step();  // frame 30: exact final values, and the game is told
    EXPECT_EQ(icon->getPosition(), vm::Vec2(-40, -100));
    EXPECT_EQ(icon->getScaleX(), 2);
    EXPECT_EQ(icon->getScaleY(), 3);
    EXPECT_FALSE(icon->isVisible());
    EXPECT_EQ(finished, (std::vector<std::string>{"Animation0"}));
    EXPECT_FALSE(timeline->isPlaying());
    step(10);
    EXPECT_EQ(finished.size(), 1u);
    // Untouched properties are the game's again.
    icon->setPositionX(7);
    // An action still running would write x again in this step and undo the 7.
    step();
    EXPECT_EQ(icon->getPositionX(), 7);
}

TEST_F(LayoutTimelineTest, LoopingActionRepeatsAndReportsEveryPass) {
    ASSERT_TRUE(timeline->play("pulse"));  // 1 s, loops as authored
    step(15);
    EXPECT_NEAR(title->getScaleX(), 1.25, 1e-5);
    step(15);
    EXPECT_NEAR(title->getScaleX(), 1.5, 1e-5);
    step(30);
    EXPECT_EQ(finished, (std::vector<std::string>{"pulse"}));
    EXPECT_NEAR(title->getScaleX(), 1.0, 1e-5);
    step(60);
    EXPECT_EQ(finished.size(), 2u);
    EXPECT_TRUE(timeline->isPlaying("pulse"));
    // Forced to play once, it ends after one pass.
    finished.clear();
    ASSERT_TRUE(timeline->play("pulse", false));
    // One and a half passes. A loop would also have reported once by now, so it is the isPlaying
    // check that tells the two apart.
    step(90);
    EXPECT_EQ(finished, (std::vector<std::string>{"pulse"}));
    EXPECT_FALSE(timeline->isPlaying());
}

TEST_F(LayoutTimelineTest, PlayingAnotherActionStopsTheRunningOne) {
    ASSERT_TRUE(timeline->play("pulse"));
    step(15);
    ASSERT_TRUE(timeline->play("hidescore"));
    EXPECT_EQ(timeline->getPlayingName(), "hidescore");
    step(30);
    EXPECT_NEAR(title->getScaleX(), 1.25, 1e-5);  // kept where the pulse left it
    EXPECT_FALSE(score->isVisible());
    // Only hidescore is listed: an action cut off by another does not count as finished.
    EXPECT_EQ(finished, (std::vector<std::string>{"hidescore"}));
}

TEST_F(LayoutTimelineTest, PlayingTheRunningActionAgainRestartsIt) {
    ASSERT_TRUE(timeline->play("Animation0"));
    step(20);
    ASSERT_TRUE(timeline->play("Animation0"));
    EXPECT_EQ(icon->getPositionX(), -100);
    // Without the restart, the 20 steps already made would let it end 10 steps from here, well
    // inside these 29.
    step(29);
    EXPECT_TRUE(finished.empty());
    step();
    EXPECT_EQ(finished, (std::vector<std::string>{"Animation0"}));
}

TEST_F(LayoutTimelineTest, FinishedCallbackMayPlayTheNextAction) {
    // Takes the place of the fixture's callback, so it has to record the names itself. It starts
    // the next action while the ending of the last is still being handled, and only for hidescore,
    // or Animation0 would restart itself without end.
    timeline->setFinishedCallback([this](const std::string& name) {
        finished.push_back(name);
        if (name == "hidescore") timeline->play("Animation0");
    });
    ASSERT_TRUE(timeline->play("hidescore"));
    step(6);
    EXPECT_TRUE(timeline->isPlaying("Animation0"));
    step(30);
    EXPECT_EQ(finished, (std::vector<std::string>{"hidescore", "Animation0"}));
}

TEST_F(LayoutTimelineTest, UnknownActionIsOneWarningAndChangesNothing) {
    ASSERT_TRUE(timeline->play("pulse"));
    testsupport::LogCapture log;
    EXPECT_FALSE(LayoutActions::instance().play(kFile, "Animation9"));
    EXPECT_FALSE(LayoutActions::instance().play(kFile, "Animation9"));
    EXPECT_EQ(log.countContaining("Animation9"), 1u);
    EXPECT_TRUE(timeline->isPlaying("pulse"));
    // Names belong to their file: Animation0 exists, but not under a file that was never loaded.
    EXPECT_FALSE(LayoutActions::instance().play("ui_not_loaded.json", "Animation0"));
}

TEST_F(LayoutTimelineTest, ActionsPauseWhileTheLayoutIsOutOfTheScene) {
    ASSERT_TRUE(timeline->play("Animation0"));
    // The extra reference keeps the tree alive while it has no parent; it is given back only after
    // the layer holds the tree again.
    root->retain();
    root->removeFromParentAndCleanup(false);
    step(60);
    // Sixty steps are twice the length of the action, so the unmoved x shows that its clock stood
    // still.
    EXPECT_EQ(icon->getPositionX(), -100);
    layer->addChild(root);
    root->release();
    step(15);
    EXPECT_NEAR(icon->getPositionX(), -70, 1e-3);
}

TEST_F(LayoutTimelineTest, ReleasingTheFileStopsAndForgetsItsActions) {
    ASSERT_TRUE(timeline->play("pulse"));
    step(15);
    LayoutActions::instance().releaseActions(kFile);
    EXPECT_EQ(LayoutActions::instance().getTimeline(kFile), nullptr);
    EXPECT_FALSE(LayoutActions::instance().play(kFile, "pulse"));
    step(30);
    EXPECT_NEAR(title->getScaleX(), 1.25, 1e-5);  // widgets keep their values
    EXPECT_TRUE(finished.empty());
    // Loading the file again brings its actions back, for the new tree only.
    vm::Widget* again = vm::LayoutReader::createFromFile(kFile);
    ASSERT_NE(again, nullptr);
    layer->addChild(again);
    ASSERT_TRUE(LayoutActions::instance().play(kFile, "pulse"));
    step(15);
    EXPECT_NEAR(again->findByName("title")->getScaleX(), 1.25, 1e-5);
    EXPECT_NEAR(title->getScaleX(), 1.25, 1e-5);
}

TEST_F(LayoutTimelineTest, TheLatestLiveCopyOfAFileIsTheOnePlayed) {
    vm::Widget* second = vm::LayoutReader::createFromFile(kFile);
    ASSERT_NE(second, nullptr);
    layer->addChild(second);
    ASSERT_TRUE(LayoutActions::instance().play(kFile, "hidescore"));
    step(6);
    EXPECT_FALSE(second->findByName("score")->isVisible());
    EXPECT_TRUE(score->isVisible());
    // Once the second copy is destroyed, the first one plays again.
    second->removeFromParent();
    step();
    EXPECT_EQ(LayoutActions::instance().timelineCount(), 1u);
    ASSERT_TRUE(LayoutActions::instance().play(kFile, "hidescore"));
    step(6);
    EXPECT_FALSE(score->isVisible());
}

TEST_F(LayoutTimelineTest, DestroyingTheLayoutWhilePlayingIsSafe) {
    ASSERT_TRUE(timeline->play("pulse"));
    step(5);
    root->removeFromParent();
    // Frames run after the tree is gone, so an action still holding its widgets would act on them
    // here.
    step(2);
    EXPECT_EQ(LayoutActions::instance().timelineCount(), 0u);
    EXPECT_FALSE(LayoutActions::instance().play(kFile, "pulse"));
}

TEST_F(LayoutTimelineTest, APlayingLayoutThatNeverJoinsASceneIsFreedWithItsWidgets) {
    // Lets objects waiting for release go first, so the count below is a steady baseline.
    step();
    const int64_t before = vm::Ref::liveObjectCount();
    vm::Widget* loose = vm::LayoutReader::createFromFile(kFile);
    ASSERT_NE(loose, nullptr);
    ASSERT_TRUE(LayoutActions::instance().play(kFile, "pulse"));  // plays the newest copy: this one
    EXPECT_GT(vm::Ref::liveObjectCount(), before);
    step(3);  // the release pool drops it; its action must not keep it alive
    EXPECT_EQ(vm::Ref::liveObjectCount(), before);
    EXPECT_EQ(LayoutActions::instance().getTimeline(kFile), timeline);  // back to the first copy
}

TEST_F(LayoutTimelineTest, TrackForAWidgetNotInTheTreeIsWarnedAboutOnce) {
    testsupport::LogCapture log;
    vm::Widget* w = vm::LayoutReader::createFromText(
        R"({"version": 1, "root": {"type": "panel", "name": "p"}, "actions": [{"name": "a", "duration": 2,
            "tracks": [{"widget": "ghost", "opacity": [{"at": 0, "value": 0}]},
                       {"widget": "p", "rotation": [{"at": 0, "value": 0}, {"at": 2, "value": 720}]}]}]})",
        "inline.json");
    ASSERT_NE(w, nullptr);
    // Checked before play(): the unknown widget is noticed while loading.
    EXPECT_EQ(log.countContaining("ghost"), 1u);
    layer->addChild(w);
    ASSERT_TRUE(LayoutActions::instance().play("inline.json", "a"));
    step(1);
    // One of the two frames has passed, so 720 is half done. The angle is not reduced to a single
    // turn, which would make 360 look like 0.
    EXPECT_FLOAT_EQ(w->getRotation(), 360);  // turns by the whole difference
    step(1);
    EXPECT_FLOAT_EQ(w->getRotation(), 720);
}

}  // namespace
