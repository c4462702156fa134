// The menu's water: ripples up to fifteen at a time, the big splash at
// every fourth, the corner plants, and fish startled by a nearby tap.
#include <gtest/gtest.h>

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/input/Touch.h"
#include "screens/MosaroMainMenuLayer.h"
#include "tests/screens/ScreenFixture.h"

namespace {

using screentest::ScreenFixture;

// Taps the menu's water and checks the ripples, corner plants and fish that answer. Ripples are
// counted while they live, and that count both limits new ones and triggers the splash, so tests
// that count them first stop the fish, which make ripples too. The corners are read by the name of
// the movement they are playing, and the fish by their running actions. Time passes only through
// stepped seconds, so several taps in a row fall into the same moment.
class MenuWaterTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // Seeded before the menu exists, so random draws made while it is built repeat from run to
        // run.
        srand48(7);
        // The armature data has to be loaded before the menu that builds plants and fish from it.
        // If loading fails, SetUp stops here and menu_ stays null.
        ASSERT_TRUE(vm::ArmatureDataManager::getInstance()->addArmatureFileInfo("menu_water.ExportJson"));
        menu_ = MosaroMainMenuLayer::create();
        runInScene(menu_);
    }
    // A tap seen by the menu alone (no button is there).
    void tapWater(vm::Vec2 at) {
        // Hands the touch straight to the menu's handler, so the tap does not pass through the
        // buttons or the touch dispatcher.
        vm::Touch* touch = vm::Touch::create(0, at);
        menu_->onTouchEnded(touch);
    }
    // Matches by armature name among the menu's direct children, and gives null when there is
    // none.
    vm::Armature* corner(const std::string& name) {
        for (vm::Node* child : menu_->getChildren())
            if (auto* a = dynamic_cast<vm::Armature*>(child); a && a->getArmatureName() == name) return a;
        return nullptr;
    }
    // A missing corner gives an empty name, so the comparison fails in the test instead of
    // dereferencing null.
    std::string movementOf(const std::string& name) {
        vm::Armature* a = corner(name);
        return a ? a->getAnimation()->getCurrentMovementID() : "";
    }
    // Fish that stay put drop no ripples of their own.
    void stillFish() {
        for (int i = 0; i < 2; ++i)
            if (vm::Armature* fish = menu_->getFish(i)) fish->stopAllActions();
    }
    MosaroMainMenuLayer* menu_ = nullptr;
};

TEST_F(MenuWaterTest, CornersStartWithTheirFirstMovementAndGreetAfterThreeSeconds) {
    EXPECT_EQ(movementOf("bottomleft"), "hs_startanim1");
    EXPECT_EQ(movementOf("topright"), "startanim1");
    // The intro flag has to be false first. Otherwise the check after three seconds would also
    // pass for a greeting that had been marked as played from the start.
    EXPECT_FALSE(menu_->isIntroPlayed());
    stepSeconds(3.0f);
    EXPECT_TRUE(menu_->isIntroPlayed());
    EXPECT_EQ(movementOf("bottomleft"), "hs_startanim4");
    stepSeconds(0.5f);  // the greeting is over
    EXPECT_EQ(movementOf("bottomleft"), "hs_startanim3");
}

TEST_F(MenuWaterTest, EveryFourthRippleMakesABigSplashUnlessOneIsRunning) {
    stillFish();
    const vm::Vec2 middle(360, 640);
    // No time passes between these taps, so the three ripples live together and the next one is
    // the fourth.
    for (int i = 0; i < 3; ++i) tapWater(middle);
    EXPECT_EQ(menu_->getLiveRipples(), 3);
    EXPECT_FALSE(menu_->isCornerShowRunning());
    tapWater(middle);
    EXPECT_EQ(menu_->getLiveRipples(), 4);
    EXPECT_TRUE(menu_->isCornerShowRunning());
    EXPECT_EQ(movementOf("topleft"), "startanim2");
    EXPECT_EQ(movementOf("bottomleft"), "hs_startanim5");
    // Four ripples, four sounds: the splash does not add another play of this effect.
    EXPECT_EQ(effectsPlayed("shuidixialuo.mp3"), 4);
    // The splash ends with the corners' movement; the ripples with theirs.
    stepSeconds(0.6f);
    EXPECT_FALSE(menu_->isCornerShowRunning());
    EXPECT_EQ(movementOf("topleft"), "startanim1");
    EXPECT_EQ(menu_->getLiveRipples(), 0);
}

TEST_F(MenuWaterTest, FifteenLiveRipplesStopNewRipplesAndSplashes) {
    stillFish();
    for (int i = 0; i < 15; ++i) tapWater({360, 640});
    ASSERT_EQ(menu_->getLiveRipples(), 15);
    stepSeconds(0.4f);  // let any splash finish; ripples are still live
    // The fifteen ripples have already played this sound, so the log is emptied to make 0 speak
    // for the sixteenth tap alone.
    audio().clearCalls();
    tapWater({360, 640});
    EXPECT_EQ(menu_->getLiveRipples(), 15);
    EXPECT_FALSE(menu_->isCornerShowRunning());
    EXPECT_EQ(effectsPlayed("shuidixialuo.mp3"), 0);
}

TEST_F(MenuWaterTest, TheFallingDropOfTheTopLeftPlantMakesARipple) {
    stillFish();
    // An event of another name must be ignored, which shows that the name makes the ripple and not
    // the callback itself.
    menu_->onFrameEvent(nullptr, "other", 0, 0);
    EXPECT_EQ(menu_->getLiveRipples(), 0);
    menu_->onFrameEvent(nullptr, "shuidiluoxia", 0, 0);
    EXPECT_EQ(menu_->getLiveRipples(), 1);
    EXPECT_EQ(effectsPlayed("shuidixialuo.mp3"), 1);
    stepSeconds(0.6f);
    EXPECT_EQ(menu_->getLiveRipples(), 0);
}

TEST_F(MenuWaterTest, TapAreasPlayTheirCornerWhileNoSplashRuns) {
    struct Case {
        vm::Vec2 at;
        const char* corner;
        const char* movement;
    };
    const Case cases[] = {
        {{100, 1200}, "topleft", "startanim2"},
        {{700, 1200}, "topright", "startanim2"},
        {{100, 100}, "bottomleft", "hs_startanim5"},
        {{650, 100}, "bottomright", "startanim2"},
    };
    for (const Case& c : cases) {
        stepSeconds(1.0f);  // ripples and movements of the previous case are over
        tapWater(c.at);
        EXPECT_EQ(movementOf(c.corner), c.movement) << c.corner;
    }
}

TEST_F(MenuWaterTest, AFishWithinEightyUnitsOfATapIsStartled) {
    vm::Armature* fish = menu_->getFish(0);
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(fish->getTag(), 40);
    EXPECT_EQ(menu_->getFish(1)->getTag(), 30);
    // Tests both sides of the limit: at exactly 80 the fish stays calm, at 79 it is startled.
    for (float distance : {80.0f, 79.0f}) {
        // A swimming fish has running actions already. Stopping them first means that an action
        // found after the tap was started by it, and the fish also holds still while the distance
        // is measured.
        fish->stopAllActions();
        const vm::Vec2 at = fish->getPosition() + vm::Vec2(distance, 0);
        const float before = fish->getRotation();
        tapWater(at);
        const bool startled = fish->getNumberOfRunningActions() > 0;
        EXPECT_EQ(startled, distance < 80.0f) << distance;
        EXPECT_EQ(fish->getRotation(), before);  // the turn takes 0.1 s
    }
}

TEST_F(MenuWaterTest, FishKeepSwimmingBetweenRandomPoints) {
    vm::Armature* fish = menu_->getFish(1);
    ASSERT_NE(fish, nullptr);
    const vm::Vec2 start = fish->getPosition();
    // The fish are left running here, unlike in the ripple tests. After two seconds the fish must
    // have moved and still have an action, so swimming does not end with its first stretch.
    stepSeconds(2.0f);
    EXPECT_NE(fish->getPosition(), start);
    EXPECT_GT(fish->getNumberOfRunningActions(), 0u);
}

// A target point and the rotation expected when the fish looks at it from (100, 100).
struct FacingCase {
    vm::Vec2 to;
    float degrees;
};

TEST(MenuFishFacing, RotationTurnsTheFishTowardsItsTarget) {
    const vm::Vec2 from(100, 100);
    // Left is 0 and the angle grows through up at 90 and right at 180 to down at 270, with
    // diagonals between, such as 135 for up and right. A height difference of 0.005 counts as
    // level: over 100 units it would be about 0.003 degrees, more than the tolerance of 0.001, so
    // the result must snap to 0 or 180.
    const FacingCase cases[] = {
        {{0, 100}, 0},          {{100, 200}, 90},         {{200, 100}, 180},     {{100, 0}, 270},
        {{0, 100.005f}, 0},     {{200, 99.995f}, 180},    {{200, 200}, 135},     {{0, 0}, 315},
    };
    for (const FacingCase& c : cases)
        EXPECT_NEAR(MosaroMainMenuLayer::getRotationToTarget(from, c.to), c.degrees, 1e-3)
            << c.to.x << "," << c.to.y;
}

}  // namespace

namespace {

// A seeded run must draw the same numbers on every compiler: a fish's target
// takes its x before its y, in the order the code is written.
TEST_F(MenuWaterTest, AFishTargetDrawsItsXBeforeItsY) {
    const vm::Size size = vm::Director::getInstance()->getVisibleSize();
    srand48(99);
    // The expected numbers are drawn in two separate statements, which fixes x before y. As
    // arguments of one call, their order would be left to the compiler.
    const long x = lrand48() % static_cast<long>(size.width);
    const long y = lrand48() % static_cast<long>(size.height);
    // The same seed again restarts the sequence, so the menu draws the two numbers just used for x
    // and y. A swapped order or an extra draw would give another point.
    srand48(99);
    const vm::Vec2 target = menu_->getRandomTargetPos();
    EXPECT_EQ(target, vm::Vec2(static_cast<float>(x), static_cast<float>(y)));
}

}  // namespace
