// The "+points" popup stays over the board: a drop at either edge moves it
// inside, a drop in the middle leaves it where the piece landed.
#include <string>

#include "engine/scene/Sprite.h"
#include "engine/ui/TextAtlas.h"
#include "modes/ScorePopup.h"
#include "tests/modes/RotateBombFixture.h"

namespace rotatebombtest {
namespace {

// Shows the popup at three landing points and measures the space taken by its plus sign and number
// together, which must stay between the two limits given to it.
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
        // The popup returns nothing used here, so its two parts are found among the host's
        // children by type.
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
        // The number extends right from its position and the plus sign extends left from its own,
        // so these two values are the popup's outer edges.
        const float left = plus->getPositionX() - plus->getContentSize().width * plus->getScale();
        EXPECT_LE(right, maxX + 1e-3f);
        EXPECT_GE(left, minX - 1e-3f);
        if (std::string(c.name) == "middle") {
            // Unshifted, the number starts 3 points right of the landing point: 360 gives 363.
            EXPECT_FLOAT_EQ(number->getPositionX(), c.x + 3);
        }
    }
}

}  // namespace
}  // namespace rotatebombtest
