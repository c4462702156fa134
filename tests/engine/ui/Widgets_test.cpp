// Widgets other than buttons: the atlas number label's cells, the loading
// bar's part of its picture, changing an image, and a text's own picture.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "tests/engine/ui/UiEngineFixture.h"

namespace {

class WidgetsTest : public uitest::UiEngine {
protected:
    void SetUp() override {
        uitest::UiEngine::SetUp();
        root = vm::LayoutReader::createFromFile("ui_screen.json");
        ASSERT_NE(root, nullptr);
        layer->addChild(root);
        step();
    }
    vm::Widget* root = nullptr;
};

// digits.png is 50 x 32: two rows of five 10 x 16 cells, "0" to "9".
struct Cell {
    float u0, v0;  // top-left texture coordinate of the cell
};

TEST_F(WidgetsTest, AtlasLabelDrawsOneCellPerCharacter) {
    auto* score = root->findByName<vm::TextAtlas>("score");
    ASSERT_NE(score, nullptr);
    auto quads = quadsOf(score);
    auto cmds = uvRenderer.commandsOf(score);
    ASSERT_EQ(quads.size(), 3u);  // "170"
    ASSERT_EQ(cmds.size(), 3u);
    const Cell expected[] = {{0.2f, 0.0f} /* 1 */, {0.4f, 0.5f} /* 7 */, {0.0f, 0.0f} /* 0 */};
    for (size_t i = 0; i < 3; ++i) {
        // Centred on (360, 1240): cells side by side from x = 345.
        EXPECT_FLOAT_EQ(quads[i].bounds.minX(), 345 + 10.0f * float(i));
        EXPECT_FLOAT_EQ(quads[i].bounds.size.width, 10);
        EXPECT_FLOAT_EQ(quads[i].bounds.size.height, 16);
        // The top-left corner is corners[2].
        EXPECT_NEAR(cmds[i].corners[2].u, expected[i].u0, 1e-6) << i;
        EXPECT_NEAR(cmds[i].corners[2].v, expected[i].v0, 1e-6) << i;
        EXPECT_NEAR(cmds[i].corners[1].u - cmds[i].corners[2].u, 0.2f, 1e-6);  // one cell wide
        EXPECT_NEAR(cmds[i].corners[1].v - cmds[i].corners[2].v, 0.5f, 1e-6);  // one cell high
    }
    // A new string resizes the label; characters without a cell stay empty.
    score->setString("9:5");
    EXPECT_EQ(score->getContentSize(), vm::Size(30, 16));
    step();
    EXPECT_EQ(quadsOf(score).size(), 2u);
    score->setString("");
    step();
    EXPECT_TRUE(quadsOf(score).empty());
    EXPECT_EQ(score->getContentSize(), vm::Size(0, 16));
}

struct BarCase {
    float set;        // value the game sets
    float reported;   // what the bar reports back
    vm::BarDirection direction;
    float minX, width;  // drawn part, bar box is 100 wide around x = 360
};

class LoadingBarPercent : public WidgetsTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(LoadingBarPercent, ShowsThatPartOfItsPicture) {
    auto* bar = root->findByName<vm::LoadingBar>("bar");
    ASSERT_NE(bar, nullptr);
    bar->setDirection(GetParam().direction);
    bar->setPercent(GetParam().set);
    EXPECT_FLOAT_EQ(bar->getPercent(), GetParam().reported);
    step();
    auto quads = quadsOf(bar);
    if (GetParam().width == 0) {
        EXPECT_TRUE(quads.empty());
        return;
    }
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].bounds.minX(), GetParam().minX);
    EXPECT_FLOAT_EQ(quads[0].bounds.size.width, GetParam().width);
    auto cmd = uvRenderer.commandsOf(bar).at(0);
    // The texture is cut, not squeezed.
    EXPECT_NEAR(cmd.corners[1].u - cmd.corners[0].u, GetParam().width / 100.0f, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Values, LoadingBarPercent,
                         ::testing::Values(BarCase{40, 40, vm::BarDirection::LeftToRight, 310, 40},
                                           BarCase{100, 100, vm::BarDirection::LeftToRight, 310, 100},
                                           BarCase{25, 25, vm::BarDirection::RightToLeft, 385, 25},
                                           BarCase{150, 100, vm::BarDirection::LeftToRight, 310, 100},
                                           BarCase{-5, 0, vm::BarDirection::LeftToRight, 0, 0}));

TEST_F(WidgetsTest, ImageChangesItsPictureAndKeepsItWhenTheNewOneIsMissing) {
    auto* icon = root->findByName<vm::ImageView>("icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getContentSize(), vm::Size(8, 6));
    EXPECT_TRUE(icon->loadTexture("bar.png"));
    EXPECT_EQ(icon->getImageName(), "bar.png");
    EXPECT_EQ(icon->getContentSize(), vm::Size(100, 10));
    testsupport::LogCapture log;
    EXPECT_FALSE(icon->loadTexture("ui_nowhere.png"));
    EXPECT_EQ(icon->getImageName(), "bar.png");
    EXPECT_EQ(log.countContaining("ui_nowhere.png"), 1u);
    step();
    auto quads = quadsOf(icon);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NE(quads[0].textureName.find("bar.png"), std::string::npos);
}

TEST_F(WidgetsTest, TextDrawsItsOwnPictureInItsColour) {
    auto* title = root->findByName<vm::Text>("title");
    ASSERT_NE(title, nullptr);
    const vm::Size before = title->getContentSize();
    EXPECT_GT(before.width, 0);
    EXPECT_GE(before.height, 32);
    title->setString("Hi there");
    EXPECT_GT(title->getContentSize().width, before.width);
    title->setTextColor({255, 0, 0});
    step();
    auto quads = quadsOf(title);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].color.r, 255);
    EXPECT_EQ(quads[0].color.g, 0);
}

}  // namespace
