// The focus ring's shape follows the button's: every round button of the
// pack takes the round ring, and the wide buttons and mode tiles the box.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/ui/Button.h"
#include "screens/FocusLook.h"
#include "tests/support/HeadlessWorld.h"

namespace {

// Checks the rule that tells round button pictures from the rest, first over the pack's recipe
// file and then through a button. Each recipe's painter gives the expected shape and its name is
// put to the rule; recipes with other painters are passed over. The second test installs a rule of
// its own and shows that an explicit shape overrides it.
TEST(FocusLook, EveryRoundButtonOfThePackTakesTheRoundRing) {
    std::ifstream in(testsupport::sourceDir() + "/assets/src/images.json");
    ASSERT_TRUE(in) << "the drawing recipes";
    const nlohmann::json recipes = nlohmann::json::parse(in);
    int round = 0, box = 0;
    for (const auto& r : recipes.at("images")) {
        const std::string painter = r.value("painter", ""), name = r.value("name", "");
        if (painter == "roundButton") {
            ++round;
            EXPECT_TRUE(screens::focuslook::isRoundButtonPicture(name)) << name;
        } else if (painter == "wideButton" || painter == "modeButton") {
            ++box;
            EXPECT_FALSE(screens::focuslook::isRoundButtonPicture(name)) << name;
        }
    }
    // Without these counts, a recipe file naming none of the painters would pass with nothing
    // checked.
    EXPECT_GT(round, 10);
    EXPECT_GT(box, 10);
}

TEST(FocusLook, AButtonAsksTheRuleUnlessToldItsShape) {
    vm::Button::setRoundPictureRule([](const std::string& name) { return name == "round.png"; });
    vm::Button* b = vm::Button::create();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->focusIsRound()) << "no picture";
    b->setFocusRound(true);
    EXPECT_TRUE(b->focusIsRound());
    b->setFocusRound(false);
    EXPECT_FALSE(b->focusIsRound());
    // The rule is static, so it would otherwise outlast this test.
    vm::Button::setRoundPictureRule(nullptr);
}

}  // namespace
