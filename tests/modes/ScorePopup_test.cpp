// The "+points" popup of a placement rises, but never into the score strip
// at the top of the game screen, wherever on the board the piece landed.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/Layer.h"
#include "engine/ui/TextAtlas.h"
#include "modes/ScorePopup.h"
#include "tests/support/HeadlessEngine.h"

namespace {

class ScorePopupTest : public testsupport::HeadlessEngine {};

struct PopupCase {
    const char* name;
    float screenHeight;
    float fromY;
    float highestTop;  // the digits' top at the peak of the rise
};

TEST_F(ScorePopupTest, RisesAtMostToJustBelowTheScoreStrip) {
    // The strip and the best score take the top 150 units; the digits are 46 high.
    for (const PopupCase& c : {PopupCase{"low on the board: the whole rise", 1280, 500, 500 + 175 + 23},
                               PopupCase{"top row: rises less", 1280, 1040, 1280 - 150},
                               PopupCase{"above the strip's edge: held there", 1280, 1200, 1280 - 150},
                               PopupCase{"tall screen, top row", 1560, 1230, 1560 - 150}}) {
        SCOPED_TRACE(c.name);
        vm::ColorLayer* screen = vm::ColorLayer::create(vm::Color4B{0, 0, 0, 0});
        ASSERT_NE(screen, nullptr);
        screen->setContentSize(vm::Size(720, c.screenHeight));
        runInScene(screen);
        showScorePopup(screen, vm::Vec2(360, c.fromY), 40, 175);
        float highest = -1;
        for (int frame = 0; frame < 80; ++frame) {
            for (vm::Node* child : screen->getChildren())
                if (auto* digits = dynamic_cast<vm::TextAtlas*>(child))
                    highest = std::max(highest, digits->getPositionY() + digits->getContentSize().height / 2);
            step();
        }
        EXPECT_NEAR(highest, c.highestTop, 1.0f);
    }
}

}  // namespace
