// The node-free playhead: event order and counts over passes whatever the
// time step, completion timing, and the pose between keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/MovementEvaluator.h"

using vm::MovementEvaluator;
using Kind = vm::MovementOccurrence::Kind;

namespace {

// A parse failure is reported with the parser's message and an empty armature is returned, so the
// test goes on and fails further down. ASSERT cannot be used here because it needs a function
// returning void. The armature is returned by value and does not depend on the parsed file.
vm::ArmatureData parseOne(const std::string& text) {
    auto r = vm::parseAnimationFile(text, "test.ExportJson");
    EXPECT_TRUE(r.data) << r.error;
    return r.data ? r.data->armatures.at(0) : vm::ArmatureData{};
}

// 30 frames at 60 fps (half a second), events at the first, a middle and the last frame.
const char* kEventsFile = R"({ "version": 1, "armatures": [ { "name": "t",
  "bones": [ { "name": "root" }, { "name": "b", "parent": "root" } ],
  "movements": [ { "name": "m", "duration": 30, "loop": true, "events": [
      { "frame": 0,  "name": "first", "bone": "root" },
      { "frame": 12, "name": "middle", "bone": "b" },
      { "frame": 12, "name": "middle2", "bone": "b" },
      { "frame": 30, "name": "last", "bone": "root" } ] } ] } ] })";

// Turns the occurrences into one line, in the order they were added, so a test can compare order
// and count at once. The event pointer is read only for FrameEvent.
std::string describe(const std::vector<vm::MovementOccurrence>& occ) {
    std::string s;
    for (const auto& o : occ) {
        if (!s.empty()) s += " ";
        switch (o.kind) {
            case Kind::Start: s += "START"; break;
            case Kind::LoopComplete: s += "LOOP"; break;
            case Kind::Complete: s += "COMPLETE"; break;
            case Kind::FrameEvent: s += o.event->name; break;
        }
    }
    return s;
}

}  // namespace

struct StepCase {
    double dt;
    int steps;
};

// googletest finds this by its name and argument type and uses it to show the parameter when a
// case fails, instead of the raw bytes of the struct.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.steps << " steps of " << c.dt << " s"; }

class EvaluatorSteps : public ::testing::TestWithParam<StepCase> {};

// However big the step, each event fires once per pass and each pass end
// gives one loop complete, in order: a pass's events before its loop complete.
TEST_P(EvaluatorSteps, EveryEventOncePerPass) {
    vm::ArmatureData arm = parseOne(kEventsFile);
    const vm::MovementData* m = arm.findMovement("m");
    // The evaluator is given a pointer into arm, so arm is declared first and outlives it.
    MovementEvaluator ev(m, m->loop);
    std::vector<vm::MovementOccurrence> all;
    for (int i = 0; i < GetParam().steps; ++i) ev.advance(GetParam().dt, all);

    double frames = GetParam().dt * GetParam().steps * 60;
    // The expected result is worked out from total time alone. Nine steps of 1/7 s give about 77.1
    // frames: two passes and a rest of 17.1, so the middle events are due a third time. The small
    // addition keeps a total that rounds to just under a whole pass from losing that pass.
    int passes = int(std::floor(frames / 30 + 1e-9));
    std::map<std::string, int> count;
    int loops = 0, starts = 0;
    std::string expectedOrder = "START";
    for (const auto& o : all) {
        if (o.kind == Kind::FrameEvent) ++count[o.event->name];
        if (o.kind == Kind::LoopComplete) ++loops;
        if (o.kind == Kind::Start) ++starts;
    }
    for (int p = 0; p < passes; ++p) expectedOrder += " first middle middle2 last LOOP";
    double rest = frames - passes * 30.0;
    // Frame 0 of the next pass is reached the moment a pass ends, so "first" is due even when the
    // rest is 0. "last" never is, since the rest stays below 30.
    expectedOrder += " first";
    if (rest >= 12) expectedOrder += " middle middle2";
    EXPECT_EQ(describe(all), expectedOrder);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(loops, passes);
    EXPECT_EQ(ev.completedPasses(), passes);
    EXPECT_EQ(count["last"], passes);
    EXPECT_EQ(count["middle"], passes + (rest >= 12 ? 1 : 0));
    EXPECT_FALSE(ev.isFinished());
}

// The cases include a stop exactly on a pass end (30 steps of 1/60 s), one exactly on an event
// (0.2 s is frame 12), and 5 s in one step. That last one is 300 frames or ten passes, so
// kMaxPassesPerStep must not go below ten.
INSTANTIATE_TEST_SUITE_P(TimeSteps, EvaluatorSteps,
                         ::testing::Values(StepCase{1.0 / 60, 100}, StepCase{1.0 / 60, 30}, StepCase{1.0 / 7, 9},
                                           StepCase{0.2, 1}, StepCase{0.25, 8}, StepCase{1.3, 3},
                                           StepCase{float(1.0f / 60.0f), 61}, StepCase{5.0, 1}));

TEST(MovementEvaluator, FramesSkippedInOneStepReportTheCurrentFrame) {
    vm::ArmatureData arm = parseOne(kEventsFile);
    MovementEvaluator ev(arm.findMovement("m"), true);
    std::vector<vm::MovementOccurrence> occ;
    ev.advance(0.1, occ);  // 0 -> frame 6
    // advance() appends to the list and does not empty it, so it is cleared to see one step alone.
    occ.clear();
    ev.advance(0.15, occ);  // 6 -> frame 15, over 12
    ASSERT_EQ(describe(occ), "middle middle2");
    EXPECT_EQ(occ[0].event->frame, 12);
    // currentFrame is where the step landed, not where the event sits.
    EXPECT_EQ(occ[0].currentFrame, 15);
    EXPECT_EQ(arm.bones[size_t(occ[0].event->bone)].name, "b");
    occ.clear();
    ev.advance(0.3, occ);  // 15 -> 33: wraps to frame 3 of the next pass
    EXPECT_EQ(describe(occ), "last LOOP first");
    EXPECT_EQ(occ[0].event->frame, 30);
    // "last" belongs to the pass that just ended, yet it reports 33 - 30 = 3, the playhead's place
    // in the new pass.
    EXPECT_EQ(occ[0].currentFrame, 3);
}

TEST(MovementEvaluator, OnceMovementCompletesOnFirstStepReachingItsLength) {
    vm::ArmatureData arm = parseOne(kEventsFile);
    // The data says this movement loops; the argument wins.
    MovementEvaluator ev(arm.findMovement("m"), /*loop=*/false);
    std::vector<vm::MovementOccurrence> occ;
    // As a float this is not exactly 1/60, so thirty of them do not add up to exactly half a
    // second. Completion must still fall on step 30, not one late.
    const float dt = 1.0f / 60.0f;  // as the frame clock hands it out
    int completedAt = -1;
    for (int i = 1; i <= 40; ++i) {
        // The list keeps growing, so this marks where the current step's occurrences begin.
        size_t before = occ.size();
        ev.advance(dt, occ);
        for (size_t k = before; k < occ.size(); ++k)
            if (occ[k].kind == Kind::Complete) {
                EXPECT_EQ(completedAt, -1) << "complete reported twice";
                completedAt = i;
            }
    }
    EXPECT_EQ(completedAt, 30);  // elapsed reaches 30/60 s on the 30th frame
    EXPECT_TRUE(ev.isFinished());
    EXPECT_EQ(ev.currentFrameIndex(), 30);
    EXPECT_EQ(describe(occ), "START first middle middle2 last COMPLETE");
}

TEST(MovementEvaluator, HugeStepIsBoundedAndKeepsPhase) {
    vm::ArmatureData arm = parseOne(kEventsFile);
    MovementEvaluator ev(arm.findMovement("m"), true);
    std::vector<vm::MovementOccurrence> occ;
    // At half a second a pass this is about two billion passes. The evaluator reports no more than
    // its limit but still leaves the playhead inside a pass.
    ev.advance(1e9 + 0.1, occ);  // far more passes than one step reports
    int loops = 0;
    for (const auto& o : occ) loops += o.kind == Kind::LoopComplete;
    EXPECT_EQ(loops, MovementEvaluator::kMaxPassesPerStep);
    EXPECT_GE(ev.frame(), 0);
    EXPECT_LT(ev.frame(), 30);
    occ.clear();
    // Half a second is one whole pass, so exactly one pass end is crossed wherever the playhead
    // was left.
    ev.advance(0.5, occ);  // and goes on normally
    EXPECT_EQ(std::count_if(occ.begin(), occ.end(), [](auto& o) { return o.kind == Kind::LoopComplete; }), 1);
}

TEST(MovementEvaluator, NothingPlaysWithoutAMovement) {
    MovementEvaluator ev(nullptr, true);
    std::vector<vm::MovementOccurrence> occ;
    // Not even START is reported, and the evaluator counts as finished, so a caller waiting for
    // the end does not wait for ever.
    ev.advance(1, occ);
    EXPECT_TRUE(occ.empty());
    EXPECT_TRUE(ev.isFinished());
}

TEST(MovementEvaluator, ZeroOrNegativeStepStartsWithoutMoving) {
    vm::ArmatureData arm = parseOne(kEventsFile);
    MovementEvaluator ev(arm.findMovement("m"), true);
    std::vector<vm::MovementOccurrence> occ;
    // A negative step counts as zero. The first call still sends START and the event at frame 0;
    // the second must not repeat them.
    ev.advance(-1, occ);
    ev.advance(0, occ);
    EXPECT_EQ(describe(occ), "START first");
    EXPECT_EQ(ev.frame(), 0);
}

// ---- pose ----

namespace {
const char* kPoseFile = R"({ "version": 1, "armatures": [ { "name": "p",
  "bones": [
    { "name": "root", "x": 100, "y": 50, "rotation": 90, "opacity": 128 },
    { "name": "arm", "parent": "root", "x": 10, "displays": ["a.png", "b.png"] },
    { "name": "still", "x": 7, "scaleX": 2 } ],
  "movements": [ { "name": "m", "duration": 20, "tracks": [
    { "bone": "arm", "frames": [
      { "frame": 5,  "x": 0,  "opacity": 0,   "display": 1 },
      { "frame": 15, "x": 20, "opacity": 200, "tween": "step" },
      { "frame": 20, "x": 40, "rotation": -30 } ] } ] } ] } ] })";

vm::BonePose armPoseAt(const vm::ArmatureData& a, double frame) {
    return MovementEvaluator::trackPose(a.movements[0].tracks[0], frame);
}
}  // namespace

TEST(MovementEvaluator, PoseBlendsBetweenKeysAndHoldsOutside) {
    vm::ArmatureData a = parseOne(kPoseFile);
    EXPECT_FLOAT_EQ(armPoseAt(a, 0).position.x, 0);      // before the first key
    EXPECT_EQ(armPoseAt(a, 0).display, 1);
    EXPECT_FLOAT_EQ(armPoseAt(a, 10).position.x, 10);    // linear half way
    // Frame 10 is half way from the key at 5 to the key at 15, so opacity is half of 0 to 200. The
    // display index is not blended: it stays at the earlier key's 1 until frame 15.
    EXPECT_FLOAT_EQ(armPoseAt(a, 10).opacity, 100);
    EXPECT_EQ(armPoseAt(a, 10).display, 1);
    EXPECT_EQ(armPoseAt(a, 15).display, 0);              // the key's own display (bone default)
    // The tween named on a key rules the span that starts there. A linear blend would give x 30
    // and rotation -15 here.
    EXPECT_FLOAT_EQ(armPoseAt(a, 17.5).position.x, 20);  // step holds
    EXPECT_FLOAT_EQ(armPoseAt(a, 17.5).rotation, 0);
    EXPECT_FLOAT_EQ(armPoseAt(a, 20).position.x, 40);
    EXPECT_FLOAT_EQ(armPoseAt(a, 25).rotation, -30);     // after the last key
    // Plain blending would give 19.99998, too far off for this comparison, so a frame this close
    // to a key has to be taken as the key itself.
    EXPECT_FLOAT_EQ(armPoseAt(a, 14.99999).position.x, 20);  // rounding lands on the key
}

TEST(MovementEvaluator, EasingCurvesRunFromZeroToOne) {
    for (vm::TweenCurve c : {vm::TweenCurve::Linear, vm::TweenCurve::SineIn, vm::TweenCurve::SineOut,
                             vm::TweenCurve::SineInOut, vm::TweenCurve::QuadIn, vm::TweenCurve::QuadOut,
                             vm::TweenCurve::QuadInOut}) {
        EXPECT_NEAR(MovementEvaluator::ease(c, 0), 0, 1e-6);
        EXPECT_NEAR(MovementEvaluator::ease(c, 1), 1, 1e-6);
        // Step is left out of the loop because it does not rise along the way.
        EXPECT_LT(MovementEvaluator::ease(c, 0.3f), MovementEvaluator::ease(c, 0.6f));
    }
    EXPECT_LT(MovementEvaluator::ease(vm::TweenCurve::QuadIn, 0.5f), 0.5f);
    EXPECT_GT(MovementEvaluator::ease(vm::TweenCurve::QuadOut, 0.5f), 0.5f);
    EXPECT_EQ(MovementEvaluator::ease(vm::TweenCurve::Step, 0.99f), 0);
}

TEST(MovementEvaluator, BonesComposeWithTheirParents) {
    vm::ArmatureData a = parseOne(kPoseFile);
    MovementEvaluator ev(&a.movements[0], false);
    std::vector<vm::BonePose> local;
    ev.pose(a, local);
    // Poses come back one per bone, in the order of the armature's bones, which the fixed indexes
    // below rely on.
    ASSERT_EQ(local.size(), 3u);
    EXPECT_FLOAT_EQ(local[2].position.x, 7);  // untracked bone keeps its default
    EXPECT_FLOAT_EQ(local[2].scaleX, 2);

    std::vector<vm::BoneWorldPose> world;
    MovementEvaluator::composeBones(a, local, world);
    // root turned 90 degrees clockwise: the arm's +x offset points down.
    local[1].position = {10, 0};
    // The first key puts the arm at x 0, where its parent's turn would not show, so the offset is
    // set by hand and the bones composed again into the same list.
    MovementEvaluator::composeBones(a, local, world);
    vm::Vec2 armOrigin = world[1].transform.apply({0, 0});
    // With y pointing up, (10, 0) turned 90 degrees clockwise is (0, -10); added to the root's
    // (100, 50) that gives (100, 40).
    EXPECT_NEAR(armOrigin.x, 100, 1e-4);
    EXPECT_NEAR(armOrigin.y, 40, 1e-4);
    EXPECT_FLOAT_EQ(world[1].opacity, local[1].opacity * 128 / 255.0f);
    EXPECT_EQ(world[1].display, local[1].display);
    vm::Vec2 stillPoint = world[2].transform.apply({1, 0});
    // This bone has no parent, and scale applies before position: 1 * 2 + 7 = 9.
    EXPECT_NEAR(stillPoint.x, 9, 1e-5);
}
