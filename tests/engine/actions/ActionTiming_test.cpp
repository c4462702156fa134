// Timing of actions under the stepped clock: when they finish, with what
// value, how sequences hand leftover time on, and safety of callbacks that
// remove their own node.
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/support/HeadlessEngine.h"

using namespace vm;

// Drives actions on a node through the headless engine one frame at a time and checks on which
// frame they finish and what they leave behind. The fixture puts a layer in the running scene with
// a node under it, so actions run on that node advance as step() is called. Callbacks write into
// locals captured by reference, and framesUntil or a fixed step count turns those into frame
// numbers to compare. The same clock also drives removal and scene replacement from inside
// callbacks, a detached node and scheduled callbacks.
class ActionTiming : public testsupport::HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        layer = Layer::create();
        runInScene(layer);
        node = Node::create();
        layer->addChild(node);
    }
    // Frames until `fired` turns true (at most `limit`).
    int framesUntil(const bool& fired, int limit = 600) {
        // Steps before it looks, so the result counts frames from the call, not from the test's
        // start; a flag already set on entry still gives 1. The -1 on timeout can equal no
        // expected frame.
        for (int i = 1; i <= limit; ++i) {
            step();
            if (fired) return i;
        }
        return -1;
    }
    Layer* layer = nullptr;
    Node* node = nullptr;
};

TEST_F(ActionTiming, DelayedCallFiresOnFirstFrameReachingTheDuration) {
    struct Case { float delay; int frame; };
    // At 60 frames per second: 0.15 s is 9 frames, 0.1 s is 6, 0.36 s is 21.6 -> 22, 0 s the next frame.
    for (Case c : {Case{0.15f, 9}, Case{0.1f, 6}, Case{0.36f, 22}, Case{0.0f, 1}, Case{1.0f, 60}}) {
        bool fired = false;
        node->runAction(Sequence::create({Delay::create(c.delay), CallFunction::create([&] { fired = true; })}));
        EXPECT_EQ(framesUntil(fired), c.frame) << "delay " << c.delay;
    }
}

TEST_F(ActionTiming, SequenceCarriesLeftoverTimeIntoTheNextStep) {
    // 0.06 + 0.1 * i chains: with the leftover carried, the i-th call lands
    // at ceil((0.06 + 0.1 i) * 60) frames.
    std::vector<int> firedAt(5, -1);
    // The callbacks hold this by reference and the loop below uses it as its counter, so a
    // callback stores the frame being stepped, not the value at creation.
    int frame = 0;
    for (int i = 0; i < 5; ++i) {
        node->runAction(Sequence::create({Delay::create(0.06f + 0.1f * float(i)),
                                          CallFunction::create([&firedAt, &frame, i] { firedAt[size_t(i)] = frame; })}));
    }
    // Worked for i = 2: 0.26 * 60 = 15.6, so frame 16; for i = 4: 0.46 * 60 = 27.6, so frame 28.
    // Forty frames leave room for the last one.
    for (frame = 1; frame <= 40; ++frame) step();
    EXPECT_EQ(firedAt, (std::vector<int>{4, 10, 16, 22, 28}));

    // Two steps in one sequence: 0.05 s (3 frames) then 0.05 s: the second
    // ends at 0.1 s = frame 6, not frame 7.
    bool done = false;
    node->runAction(Sequence::create({Delay::create(0.05f), Delay::create(0.05f), CallFunction::create([&] { done = true; })}));
    EXPECT_EQ(framesUntil(done), 6);
}

TEST_F(ActionTiming, TweensEndOnTheirExactFinalValue) {
    node->setPosition(10.1f, 3.3f);
    node->runAction(MoveTo::create(0.2f, Vec2(123.456f, -77.7f)));
    node->runAction(ScaleTo::create(0.3f, 0.45f));
    node->runAction(FadeTo::create(0.25f, 160));
    node->runAction(EaseExponentialOut(RotateTo::create(0.1f, 90.0f)));
    // The four durations are 12, 18, 15 and 6 frames, so the steps below stop one frame before the
    // move ends, at its end, and at frame 18 when the longest is done.
    step(11);
    EXPECT_NE(node->getPosition(), Vec2(123.456f, -77.7f));  // still moving at 11/60 s
    step(1);
    EXPECT_EQ(node->getPosition(), Vec2(123.456f, -77.7f));
    step(6);
    // Compared exactly, not within a tolerance: a value that only gets near its target through
    // rounding would fail here.
    EXPECT_EQ(node->getScale(), 0.45f);
    EXPECT_EQ(node->getOpacity(), 160);
    EXPECT_EQ(node->getRotation(), 90.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, EasingCurvesStartAtZeroAndEndAtOne) {
    using Curve = float (*)(float, float);
    for (Curve c : {easing::sineIn, easing::sineOut, easing::sineInOut, easing::exponentialOut}) {
        EXPECT_NEAR(c(0.0f, 0), 0.0f, 1e-3f);
        EXPECT_NEAR(c(1.0f, 0), 1.0f, 1e-3f);
    }
    EXPECT_LT(easing::sineIn(0.5f, 0), 0.5f);   // slow start
    EXPECT_GT(easing::sineOut(0.5f, 0), 0.5f);  // fast start
}

TEST_F(ActionTiming, SpawnEndsWithItsLongestPartAndRepeatForeverNeverEnds) {
    bool done = false;
    node->runAction(Sequence::create({Spawn::create({ScaleTo::create(0.1f, 2.0f), MoveBy::create(0.2f, Vec2(10, 0))}),
                                      CallFunction::create([&] { done = true; })}));
    // The spawn lasts as long as its 0.2 s move, 12 frames; ending with the 0.1 s scale would give
    // 6.
    EXPECT_EQ(framesUntil(done), 12);
    EXPECT_EQ(node->getPosition(), Vec2(10, 0));

    int passes = 0;
    node->runAction(RepeatForever::create(Sequence::create({Delay::create(0.1f), CallFunction::create([&] { ++passes; })})));
    step(60);
    // One pass is 0.1 s, or 6 frames, so 60 frames hold 10. Losing a frame between passes would
    // lower the count.
    EXPECT_EQ(passes, 10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, CallbackMayRemoveItsOwnNodeOrStopItsSequence) {
    int after = 0;
    node->runAction(Sequence::create({Delay::create(0.05f), CallFunction::create([this] { node->removeFromParent(); }),
                                      CallFunction::create([&] { ++after; })}));
    // The removal falls on frame 3; two more frames would show a sequence that carried on. The
    // test then asks the layer, not the removed node.
    step(5);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_EQ(after, 0) << "a removed node's sequence stops";

    Node* other = Node::create();
    layer->addChild(other);
    // Neither call has a duration, so the stop has to take effect between two steps of a sequence
    // that is in the middle of running.
    other->runAction(Sequence::create({CallFunction::create([other] { other->stopAllActions(); }),
                                       CallFunction::create([&] { ++after; })}));
    step(2);
    EXPECT_EQ(after, 0);
}

TEST_F(ActionTiming, CallbackMayReplaceTheRunningScene) {
    node->runAction(Sequence::create({Delay::create(0.02f), CallFunction::create([] {
                                          Director::getInstance()->replaceScene(Scene::create());  // NOLINT
                                      })}));
    // Kept only to compare addresses; the old scene is not used through it after the replacement.
    Scene* before = Director::getInstance()->getRunningScene();
    step(3);
    EXPECT_NE(Director::getInstance()->getRunningScene(), before);
}

TEST_F(ActionTiming, ActionsWaitWhileTheirNodeIsOutsideTheRunningScene) {
    Node* loose = Node::create();
    // With no parent to hold it, the node needs the test's own reference through the first ten
    // steps; the release at the end balances it.
    loose->retain();
    loose->runAction(MoveTo::create(0.1f, Vec2(50, 50)));
    // Ten frames exceed the 6 that the move needs, yet none count while detached. After addChild
    // the move takes its full 6 frames.
    step(10);
    EXPECT_EQ(loose->getPosition(), Vec2());
    layer->addChild(loose);
    step(6);
    EXPECT_EQ(loose->getPosition(), Vec2(50, 50));
    loose->release();
}

TEST_F(ActionTiming, ScheduledCallbacksFollowTheSameClock) {
    int onceAt = -1, repeats = 0, frame = 0;
    node->scheduleOnce([&](float) { onceAt = frame; }, 0.15f, "once");
    node->schedule([&](float) { ++repeats; }, 0.5f, "half");
    for (frame = 1; frame <= 60; ++frame) step();
    EXPECT_EQ(onceAt, 9);
    // The 0.5 s callback fires at frames 30 and 60. The 60 frames after unschedule would add two
    // more if it were still active.
    EXPECT_EQ(repeats, 2);
    EXPECT_FALSE(node->isScheduled("once"));
    node->unschedule("half");
    step(60);
    EXPECT_EQ(repeats, 2);
}

// A node moved with its actions (its screen laid out again) ends where its
// moves were heading, shifted alike: inside sequences, spawns, easings and
// repeats, a move already under way and one not yet begun, a Place and a
// relative move; actions that place nothing are untouched.
TEST_F(ActionTiming, ShiftingANodeCarriesItsMovesAlong) {
    node->setPosition(0, 0);
    node->runAction(Sequence::create({EaseExponentialOut(MoveTo::create(0.2f, Vec2(100, 0))),
                                      MoveTo::create(0.2f, Vec2(100, 100)), Delay::create(0.2f),
                                      Place::create(Vec2(50, 50)),
                                      Spawn::create({MoveBy::create(0.2f, Vec2(10, 0)), ScaleTo::create(0.2f, 2.0f)})}));
    step(6);  // half-way through the first move
    node->shiftWithActions(Vec2(1000, 500));
    step(6);
    EXPECT_EQ(node->getPosition(), Vec2(1100, 500));
    step(15);
    EXPECT_EQ(node->getPosition(), Vec2(1100, 600));
    step(24);
    EXPECT_EQ(node->getPosition(), Vec2(1060, 550)) << "placed at the shifted point, then moved by 10";
    EXPECT_EQ(node->getScale(), 2.0f);

    Node* other = Node::create();
    layer->addChild(other);
    other->runAction(Repeat::create(MoveTo::create(0.1f, Vec2(5, 5)), 2));
    other->shiftWithActions(Vec2(-5, -5));
    step(30);
    EXPECT_EQ(other->getPosition(), Vec2(0, 0));
}
