// The "+points" popup stays over the board: a drop at either edge moves it
// inside, a drop in the middle leaves it where the piece landed; and it
// rises, but never into the score strip at the top of the game screen.
#include <algorithm>
#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TextAtlas.h"
#include "modes/ScorePopup.h"
#include "tests/modes/RotateBombFixture.h"

namespace rotatebombtest {
namespace {

struct PopupCase {
    const char* name;
    float x;
};

class ScorePopupTest : public SquareModeTest {};

TEST_F(ScorePopupTest, ThePopupStaysBetweenTheBoardsEdges) {
    const float minX = 45, maxX = 675;
    const PopupCase cases[] = {{"right edge", 660}, {"left edge", 50}, {"middle", 360}};
    for (const PopupCase& c : cases) {
        SCOPED_TRACE(c.name);
        vm::Node* host = vm::Node::create();
        runInScene(host);
        showScorePopup(host, vm::Vec2(c.x, 600), 12345, 175, minX, maxX);
        vm::TextAtlas* number = nullptr;
        vm::Sprite* plus = nullptr;
        for (vm::Node* child : host->getChildren()) {
            if (auto* t = dynamic_cast<vm::TextAtlas*>(child)) {
                number = t;
            } else if (auto* s = dynamic_cast<vm::Sprite*>(child)) {
                plus = s;
            }
        }
        ASSERT_NE(number, nullptr);
        ASSERT_NE(plus, nullptr);
        const float right = number->getPositionX() + number->getContentSize().width;
        const float left = plus->getPositionX() - plus->getContentSize().width * plus->getScale();
        EXPECT_LE(right, maxX + 1e-3f);
        EXPECT_GE(left, minX - 1e-3f);
        if (std::string(c.name) == "middle") {
            EXPECT_FLOAT_EQ(number->getPositionX(), c.x + 3);
        }
    }
}

struct RiseCase {
    const char* name;
    float screenHeight;
    float fromY;
    float highestTop;  // the digits' top at the peak of the rise
};

TEST_F(ScorePopupTest, RisesAtMostToJustBelowTheScoreStrip) {
    // The strip and the best score take the top 150 units; the digits are 46 high.
    for (const RiseCase& c : {RiseCase{"low on the board: the whole rise", 1280, 500, 500 + 175 + 23},
                              RiseCase{"top row: rises less", 1280, 1040, 1280 - 150},
                              RiseCase{"above the strip's edge: held there", 1280, 1200, 1280 - 150},
                              RiseCase{"tall screen, top row", 1560, 1230, 1560 - 150}}) {
        SCOPED_TRACE(c.name);
        vm::ColorLayer* screen = vm::ColorLayer::create(vm::Color4B{0, 0, 0, 0});
        ASSERT_NE(screen, nullptr);
        screen->setContentSize(vm::Size(720, c.screenHeight));
        runInScene(screen);
        showScorePopup(screen, vm::Vec2(360, c.fromY), 40, 175, 45, 675);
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
}  // namespace rotatebombtest
