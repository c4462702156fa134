// Buttons: the touch phases they report (began 0, moved 1, ended 2,
// cancelled 3), which picture they show in each state, claiming and
// swallowing, and handlers that take the button away.
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Panel.h"
#include "tests/engine/ui/UiEngineFixture.h"

using vm::Button;

namespace {

// Loads the test layout into the layer and records each phase that btnplay reports. Tests send
// touches and then compare the whole list, so an extra or missing phase fails too.
class ButtonTest : public uitest::UiEngine {
protected:
    void SetUp() override {
        uitest::UiEngine::SetUp();
        root = vm::LayoutReader::createFromFile("ui_screen.json");
        ASSERT_NE(root, nullptr);
        layer->addChild(root);
        play = root->findByName<Button>("btnplay");  // 40 x 20 centred on (360, 640)
        ASSERT_NE(play, nullptr);
        play->addTouchEventListener([this](vm::Ref* sender, int phase) {
            EXPECT_EQ(sender, play);
            phases.push_back(phase);
        });
        step();
    }

    // Gives the texture name when the node draws exactly one quad. Otherwise it gives a text such
    // as "(0 quads)", which matches no picture name and explains the failure when printed.
    std::string shownPicture(const vm::Node* n) {
        auto q = quadsOf(n);
        return q.size() == 1 ? q[0].textureName : "(" + std::to_string(q.size()) + " quads)";
    }

    vm::Widget* root = nullptr;
    // Found inside the root's tree, so it must not be used once a test has removed that tree.
    Button* play = nullptr;
    std::vector<int> phases;
};

// One touch gesture and the phases it must produce.
struct Gesture {
    const char* label;
    std::vector<vm::Vec2> path;  // began at the first point, moved through the rest
    bool lift;                   // ended at the last point, or cancelled by the system
    std::vector<int> phases;
};

// Joins the button fixture with one gesture per run, so each gesture starts with a new layout and
// an empty phase list.
class ButtonGestures : public ButtonTest, public ::testing::WithParamInterface<Gesture> {};

TEST_P(ButtonGestures, ReportThePhases) {
    const Gesture& g = GetParam();
    touchBegan(g.path.front());
    step();
    // Starts at the second point because the first was the touch down. A path of one point sends
    // no moves, which makes it a tap.
    for (size_t i = 1; i < g.path.size(); ++i) {
        touchMoved(g.path[i]);
        step();
    }
    if (g.lift) touchEnded(g.path.back());
    else vm::Director::getInstance()->getTouchDispatcher().touchCancelled(0, g.path.back());
    step();
    EXPECT_EQ(phases, g.phases);
    // Holds for every gesture, whether it was lifted, cancelled or never taken by the button.
    EXPECT_FALSE(play->isHighlighted());
}

// The button covers x 340 to 380 and y 630 to 650. The corner (380, 650) still counts as inside.
// Moves are reported even at (360, 700), 50 above the top edge, and where the finger lifts decides
// the ending: outside gives 3, back inside gives 2. A touch that begins at x 300 is not taken,
// even if it slides onto the button.
INSTANTIATE_TEST_SUITE_P(
    Touches, ButtonGestures,
    ::testing::Values(
        Gesture{"Tap", {{360, 640}}, true, {0, 2}},
        Gesture{"TapOnTheEdge", {{380, 650}}, true, {0, 2}},
        Gesture{"SlideWithin", {{355, 640}, {360, 642}, {365, 645}}, true, {0, 1, 1, 2}},
        Gesture{"SlideOffAndLift", {{360, 640}, {360, 700}}, true, {0, 1, 3}},
        Gesture{"SlideOffAndBack", {{360, 640}, {500, 640}, {362, 641}}, true, {0, 1, 1, 2}},
        Gesture{"CancelledBySystem", {{360, 640}, {361, 640}}, false, {0, 1, 3}},
        Gesture{"BeganOutside", {{300, 640}, {360, 640}}, true, {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ButtonTest, ShowsThePictureOfItsState) {
    // Searching for "btn.png" cannot match "btn_down.png" or "btn_off.png", so the three states
    // stay distinct.
    EXPECT_NE(shownPicture(play).find("btn.png"), std::string::npos) << shownPicture(play);
    touchBegan({360, 640});
    step();
    EXPECT_TRUE(play->isHighlighted());
    EXPECT_NE(shownPicture(play).find("btn_down.png"), std::string::npos) << shownPicture(play);
    touchMoved({360, 900});  // held outside: back to normal
    step();
    EXPECT_FALSE(play->isHighlighted());
    EXPECT_NE(shownPicture(play).find("btn.png"), std::string::npos) << shownPicture(play);
    // The touch is finished before the button is disabled, so this test sees the plain disabled
    // state and not a held button being cancelled.
    touchEnded({360, 900});
    play->setEnabled(false);
    step();
    EXPECT_NE(shownPicture(play).find("btn_off.png"), std::string::npos) << shownPicture(play);
}

TEST_F(ButtonTest, WithoutAPressedPictureTheNormalOneGrowsWhilePressed) {
    auto* big = root->findByName<Button>("btnbig");  // 80 x 40 around (100, 100), no pressed picture
    ASSERT_NE(big, nullptr);
    auto before = quadsOf(big);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_FLOAT_EQ(before[0].bounds.size.width, 80);
    touchBegan({100, 100});
    step();
    auto pressed = quadsOf(big);
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0].textureName, before[0].textureName);
    // The picture grows by a tenth, 80 to 88, and its middle stays at 100, so it grows evenly to
    // both sides.
    EXPECT_FLOAT_EQ(pressed[0].bounds.size.width, 88);
    EXPECT_FLOAT_EQ(pressed[0].bounds.midX(), 100);
    touchEnded({100, 100});
}

// The last tap shows that the button still works once it is enabled and visible. Because the list
// then holds just 0 and 2, the earlier taps left nothing behind.
TEST_F(ButtonTest, DisabledOrHiddenButtonsTakeNoTouch) {
    play->setEnabled(false);
    tap({360, 640});
    EXPECT_TRUE(phases.empty());
    play->setEnabled(true);
    root->setVisible(false);  // an ancestor hidden
    tap({360, 640});
    EXPECT_TRUE(phases.empty());
    root->setVisible(true);
    tap({360, 640});
    EXPECT_EQ(phases, (std::vector<int>{0, 2}));
}

TEST_F(ButtonTest, DisabledWhileHeldEndsAsCancelled) {
    touchBegan({360, 640});
    step();
    // Disabling happens while the finger is down. The lift is inside the button and would normally
    // give 2, but the touch must end in a single 3.
    play->setEnabled(false);
    touchEnded({360, 640});
    step();
    EXPECT_EQ(phases, (std::vector<int>{0, 3}));
}

TEST_F(ButtonTest, ClaimedTouchesAreSwallowed) {
    // A listener on the layer behind the layout.
    std::vector<std::string> behind;
    vm::TouchListener* l = vm::TouchListener::create();
    l->onTouchBegan = [&](vm::Touch*, vm::TouchEvent*) {
        behind.push_back("began");
        // Returning true claims the touch, and without that the ended callback would not be
        // called.
        return true;
    };
    l->onTouchEnded = [&](vm::Touch*, vm::TouchEvent*) { behind.push_back("ended"); };
    // The root is a child of this layer and so is drawn over it, which gives the button the first
    // chance at a touch. The callbacks use a local vector, so no touch may be sent after the test
    // body returns.
    vm::Director::getInstance()->getTouchDispatcher().addListener(l, layer);
    tap({360, 640});
    EXPECT_TRUE(behind.empty());
    EXPECT_EQ(phases, (std::vector<int>{0, 2}));
    tap({10, 640});  // beside the button: the layer gets it
    EXPECT_EQ(behind, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(ButtonTest, TheButtonDrawnOnTopWins) {
    // A second button over the first, added later at the same z.
    Button* over = Button::create("btn.png");
    ASSERT_NE(over, nullptr);
    // Same centre as the first button, so the tap lies within both and only the drawing order can
    // decide.
    over->setPosition(360, 640);
    std::vector<int> overPhases;
    over->addTouchEventListener([&](vm::Ref*, int phase) { overPhases.push_back(phase); });
    root->addChild(over, 1);
    step();
    tap({360, 640});
    EXPECT_EQ(overPhases, (std::vector<int>{0, 2}));
    EXPECT_TRUE(phases.empty());
}

TEST_F(ButtonTest, EndedHandlerMayRemoveTheWholeLayout) {
    // This handler takes the place of the one from SetUp. If both ran, each phase would be listed
    // twice.
    play->addTouchEventListener([this](vm::Ref*, int phase) {
        phases.push_back(phase);
        // The button is removed from inside its own callback, so the code that called it must cope
        // with the tree going away. After this the test uses neither root nor play.
        if (phase == vm::touchphase::kEnded) root->removeFromParent();
    });
    tap({360, 640});
    EXPECT_EQ(phases, (std::vector<int>{0, 2}));
    EXPECT_TRUE(layer->getChildren().empty());
    tap({360, 640});  // nothing is there any more
    EXPECT_EQ(phases.size(), 2u);
}

// The tests above write phases as plain numbers, so this one ties those numbers to the named
// constants.
TEST(ButtonPhases, AreNumberedAsTheGameExpects) {
    EXPECT_EQ(vm::touchphase::kBegan, 0);
    EXPECT_EQ(vm::touchphase::kMoved, 1);
    EXPECT_EQ(vm::touchphase::kEnded, 2);
    EXPECT_EQ(vm::touchphase::kCancelled, 3);
}

}  // namespace
