// The animation node: creation by name, bones drawn with their keyed images,
// movement and frame events on the stepped clock, speed scale, and callbacks
// that remove the node or its parent while events are being sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/base/AssetReport.h"
#include "engine/scene/Layer.h"
#include "tests/engine/anim/AnimEngineFixture.h"

using vm::Armature;
using vm::MovementEventType;

namespace {

// These words are what the expected event lists compare against, so changing one means changing
// those lists too. With no default case, a compiler that checks enum switches can point out a new
// event type; until it is added here it is logged as "?".
const char* typeName(MovementEventType t) {
    switch (t) {
        case MovementEventType::START: return "START";
        case MovementEventType::COMPLETE: return "COMPLETE";
        case MovementEventType::LOOP_COMPLETE: return "LOOP_COMPLETE";
    }
    return "?";
}

// Matches by node address and returns the first hit, or null when the node drew nothing in the
// last frame. The result points into the renderer's own frame data, so look it up again after each
// step.
const vm::RecordedQuad* quadOf(const vm::HeadlessRenderer& r, const vm::Node* source) {
    for (const auto& q : r.lastFrame())
        if (q.source == source) return &q;
    return nullptr;
}

}  // namespace

class ArmatureTest : public animtest::AnimEngine {
protected:
    // A failed assertion in SetUp makes googletest skip the test body, so a test never runs with
    // the sample data unloaded or the layer still null.
    void SetUp() override {
        animtest::AnimEngine::SetUp();
        ASSERT_TRUE(vm::ArmatureDataManager::getInstance()->addArmatureFileInfo("anim_sample.ExportJson"));
        layer = vm::Layer::create();
        runInScene(layer);
    }

    // A sample armature in the running layer, logging every event with the frame it came on.
    Armature* addSample() {
        Armature* a = Armature::create("anim_sample");
        if (!a) return nullptr;
        a->setPosition(100, 200);
        layer->addChild(a, 5);
        // The frame number is read when the event arrives, not when the callback is set, so each
        // logged line carries the step that produced it.
        a->getAnimation()->setMovementEventCallFunc([this](Armature* arm, MovementEventType t, const std::string& name) {
            EXPECT_EQ(arm->getArmatureName(), "anim_sample");
            events.push_back(std::string(typeName(t)) + " " + name + " @" + std::to_string(framesStepped));
        });
        a->getAnimation()->setFrameEventCallFunc([this, a](vm::Bone* bone, const std::string& evt, int origin, int current) {
            EXPECT_EQ(bone->getArmature(), a);
            events.push_back(evt + " " + bone->getBoneName() + " " + std::to_string(origin) + "/" +
                             std::to_string(current) + " @" + std::to_string(framesStepped));
        });
        return a;
    }

    // The counter goes up before the step, so callbacks run inside the first step log @1 rather
    // than @0. Plain step() leaves the counter alone; a test that compares @ numbers has to step
    // through here.
    void stepCounted(int frames) {
        for (int i = 0; i < frames; ++i) {
            ++framesStepped;
            step();
        }
    }

    vm::Layer* layer = nullptr;
    std::vector<std::string> events;
    int framesStepped = 0;
};

// Two failed creates of one name must give one log line and one report entry, so the failure is
// remembered by name. The capture has to exist before the first create, which is the one that
// logs.
TEST_F(ArmatureTest, MissingAnimationIsNullWithOneWarningNamingIt) {
    testsupport::LogCapture log;
    EXPECT_EQ(Armature::create("zhadan_nowhere"), nullptr);
    EXPECT_EQ(Armature::create("zhadan_nowhere"), nullptr);
    EXPECT_EQ(log.countContaining("zhadan_nowhere"), 1u);
    ASSERT_EQ(vm::AssetReport::instance().entries().size(), 1u);
    EXPECT_EQ(vm::AssetReport::instance().entries()[0].kind, "animation");
}

TEST_F(ArmatureTest, BonesAreChildSpritesShowingTheirImages) {
    Armature* a = addSample();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getChildrenCount(), 3u);
    vm::Bone* body = a->getBone("body");
    vm::Bone* spark = a->getBone("spark");
    ASSERT_TRUE(body && spark);
    // Bones hang directly under the armature even when another bone is their parent in the
    // skeleton, which is why the child count equals the bone count.
    EXPECT_EQ(body->getParent(), a);
    EXPECT_EQ(a->getBone("nope"), nullptr);
    step();
    const auto& r = renderer();
    EXPECT_EQ(quadOf(r, a->getBone("root")), nullptr);  // no displays: draws nothing
    const vm::RecordedQuad* b = quadOf(r, body);
    const vm::RecordedQuad* s = quadOf(r, spark);
    ASSERT_TRUE(b && s);
    EXPECT_EQ(b->textureName.find("anim_dot.png") != std::string::npos, true) << b->textureName;
    EXPECT_FLOAT_EQ(b->bounds.midX(), 100);  // centred on the bone, at the armature's position
    EXPECT_FLOAT_EQ(b->bounds.midY(), 200);
    // The spark sits 10 right and 20 up from the armature's origin: 100 + 10 and 200 + 20.
    EXPECT_FLOAT_EQ(s->bounds.midX(), 110);  // offset from its parent bone
    EXPECT_FLOAT_EQ(s->bounds.midY(), 220);
    EXPECT_EQ(s->color.a, 128);
    // Draw order follows the bones' z: the spark (z 0) before the body (z 1).
    EXPECT_LT(s - r.lastFrame().data(), b - r.lastFrame().data());
}

TEST_F(ArmatureTest, PlayShowsTheFirstPoseAtOnceAndKeysChangeTheImage) {
    Armature* a = addSample();
    ASSERT_NE(a, nullptr);
    a->getAnimation()->play("Drop");
    // Checked before any step: play() itself has to apply the pose at frame 0, or the old image
    // would show for one frame.
    EXPECT_EQ(a->getBone("body")->getDisplayIndex(), 1);
    EXPECT_FALSE(a->getBone("spark")->isVisible());
    step();
    const vm::RecordedQuad* b = quadOf(renderer(), a->getBone("body"));
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b->textureName.find("anim_dot_red.png"), std::string::npos) << b->textureName;
    EXPECT_FLOAT_EQ(b->bounds.midY(), 300);  // step tween holds y = 100 until frame 12
    EXPECT_EQ(quadOf(renderer(), a->getBone("spark")), nullptr);
    // With the step above this makes 25 steps, or 12.5 frames at 30 fps, just past the key at
    // frame 12. The body drops from 200 + 100 to 200 without passing through heights in between.
    step(24);  // frame 12 of 30 fps
    b = quadOf(renderer(), a->getBone("body"));
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b->textureName.find("anim_dot.png"), std::string::npos) << b->textureName;
    EXPECT_FLOAT_EQ(b->bounds.midY(), 200);
}

TEST_F(ArmatureTest, OnceMovementEventsOnTheSteppedClock) {
    Armature* a = addSample();
    ASSERT_NE(a, nullptr);
    a->getAnimation()->play("Drop");  // 24 frames at 30 fps: 0.8 s, 48 steps of 1/60 s
    // Twelve steps more than the movement needs, to show that nothing is reported after COMPLETE
    // and that the frame index stays at 24.
    stepCounted(60);
    // Two steps make one frame at 30 fps, so the event at frame 10 comes on step 20, the one at
    // frame 20 on step 40, and the end at frame 24 on step 48.
    EXPECT_EQ(events, (std::vector<std::string>{"START Drop @1", "snd_zaxia body 10/10 @20",
                                                "snd_xingxing spark 20/20 @40", "COMPLETE Drop @48"}));
    EXPECT_TRUE(a->getAnimation()->isComplete());
    EXPECT_EQ(a->getAnimation()->getCurrentFrameIndex(), 24);
}

TEST_F(ArmatureTest, LoopingMovementReportsEachLoopAndItsEvents) {
    Armature* a = addSample();
    ASSERT_NE(a, nullptr);
    a->getAnimation()->play("Idle");  // 30 frames at 60 fps, loops
    stepCounted(61);
    // One step is one frame here. The second pass reports its event as 15/15 on step 45, so frame
    // numbers start again with each pass while the step count runs on.
    EXPECT_EQ(events, (std::vector<std::string>{"START Idle @1", "snd_xingxing spark 15/15 @15",
                                                "LOOP_COMPLETE Idle @30", "snd_xingxing spark 15/15 @45",
                                                "LOOP_COMPLETE Idle @60"}));
    EXPECT_TRUE(a->getAnimation()->isPlaying());
    // Forced to play once, the looping movement completes instead.
    events.clear();
    framesStepped = 0;
    // The second argument overrides the loop setting in the data; 0 means play once. The last
    // entry must still be the one from step 30 after ten further steps.
    a->getAnimation()->play("Idle", 0);
    stepCounted(40);
    EXPECT_EQ(events.back(), "COMPLETE Idle @30");
}

TEST_F(ArmatureTest, SpeedScaleStretchesTime) {
    Armature* a = addSample();
    ASSERT_NE(a, nullptr);
    a->getAnimation()->setSpeedScale(0.5f);
    a->getAnimation()->play("Drop");
    stepCounted(100);
    // At half speed the 48 steps become 96. The scale is set before play(), so this also needs
    // play() to leave it alone.
    EXPECT_EQ(events.back(), "COMPLETE Drop @96");
}

TEST_F(ArmatureTest, NothingAdvancesOutsideTheRunningScene) {
    Armature* a = Armature::create("anim_sample");
    ASSERT_NE(a, nullptr);
    // No parent holds the node yet, so the test keeps a reference of its own through the steps
    // below. It is given up only after addChild, when the layer holds one.
    a->retain();
    int calls = 0;
    a->getAnimation()->setMovementEventCallFunc([&](Armature*, MovementEventType, const std::string&) { ++calls; });
    a->getAnimation()->play("Drop");
    step(100);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(a->getAnimation()->getCurrentFrameIndex(), 0);
    layer->addChild(a);
    a->release();
    // Exactly the length of the movement: the 100 steps outside the scene must not have used up
    // any of it, and START must not have been sent then.
    step(48);
    EXPECT_EQ(calls, 2);  // start and complete once in the scene
}

TEST_F(ArmatureTest, UnknownMovementIsReportedAndChangesNothing) {
    Armature* a = addSample();
    ASSERT_NE(a, nullptr);
    a->getAnimation()->play("Idle");
    testsupport::LogCapture log;
    // The second call checks that the warning is given once per name; the movement already playing
    // must go on through both.
    a->getAnimation()->play("Animation9");
    a->getAnimation()->play("Animation9");
    EXPECT_EQ(log.countContaining("Animation9"), 1u);
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "Idle");
    EXPECT_TRUE(a->getAnimation()->isPlaying());
}

TEST_F(ArmatureTest, CompleteCallbackMayPlayTheNextMovement) {
    Armature* a = addSample();
    ASSERT_NE(a, nullptr);
    a->getAnimation()->setMovementEventCallFunc([&](Armature* arm, MovementEventType t, const std::string& name) {
        events.push_back(std::string(typeName(t)) + " " + name);
        // Starts a movement from inside the callback, while the step that sent COMPLETE is still
        // running. Idle loops, so it never reports COMPLETE itself and the chain ends there.
        if (t == MovementEventType::COMPLETE && name == "Drop") arm->getAnimation()->play("Idle");
    });
    a->getAnimation()->setFrameEventCallFunc({});  // only movement events matter here
    a->getAnimation()->play("Drop");
    step(49);
    EXPECT_EQ(events, (std::vector<std::string>{"START Drop", "COMPLETE Drop", "START Idle"}));
}

// ---- callbacks that take the node out of the scene ----

TEST_F(ArmatureTest, CompleteCallbackRemovingTheArmatureIsSafe) {
    Armature* a = addSample();
    ASSERT_NE(a, nullptr);
    int completes = 0;
    a->getAnimation()->setMovementEventCallFunc([&](Armature* arm, MovementEventType t, const std::string&) {
        if (t != MovementEventType::COMPLETE) return;
        ++completes;
        arm->removeFromParent();  // the layer held the only reference
    });
    a->getAnimation()->play("Drop");
    // COMPLETE is due on the 48th step, and the callback then destroys the node. From here on a
    // must not be used, so the checks read only the counter and the layer.
    step(48);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    step(30);
    EXPECT_EQ(completes, 1);
}

TEST_F(ArmatureTest, CallbackRemovingTheParentIsSafe) {
    vm::Layer* holder = vm::Layer::create();
    layer->addChild(holder);
    Armature* a = Armature::create("anim_sample");
    ASSERT_NE(a, nullptr);
    holder->addChild(a);
    int frameEvents = 0;
    a->getAnimation()->setFrameEventCallFunc([&](vm::Bone* bone, const std::string&, int, int) {
        ++frameEvents;
        bone->getArmature()->getParent()->removeFromParent();  // destroys holder, armature and bones
    });
    a->getAnimation()->play("Drop");
    // Sixty steps cover both frame events of Drop, on steps 20 and 40. The count stays at one
    // because the first removes the whole branch; holder and a are dead pointers afterwards.
    step(60);
    EXPECT_EQ(frameEvents, 1);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(ArmatureTest, EventsAfterARemovalInTheSameUpdateAreDropped) {
    Armature* a = addSample();
    ASSERT_NE(a, nullptr);
    std::vector<std::string> seen;
    a->getAnimation()->setMovementEventCallFunc([&](Armature* arm, MovementEventType t, const std::string&) {
        seen.push_back(typeName(t));
        if (t == MovementEventType::START) arm->removeFromParent();
    });
    a->getAnimation()->setFrameEventCallFunc([&](vm::Bone*, const std::string& evt, int, int) { seen.push_back(evt); });
    a->getAnimation()->play("Drop");
    a->retain();  // so the update below can still be called after the removal
    // Five seconds at 30 fps is 150 frames, far past the 24 of Drop, so one call has the whole
    // list to send. Only START may get through, as its callback removes the node.
    a->getAnimation()->update(5.0f);  // one long frame: start, both events and complete are due
    EXPECT_EQ(seen, std::vector<std::string>{"START"});
    // The last reference, so it has to come after the update and the final check.
    a->release();
}
