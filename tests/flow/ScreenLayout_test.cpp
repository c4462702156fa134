// Every mode's screens laid out for phone, tall phone and landscape windows,
// headless with the real asset pack, checked by node bounds: the menu with
// its settings folded out, each game screen and its pause dialog. Every
// button's picture says what its handler does, no two buttons or texts
// overlap, and everything lies inside what the window shows, the game in
// its middle, also after the window is resized during a game.
#include <gtest/gtest.h>

#include <string>

#include "core/GameApplication.h"
#include "core/GameLayerHooks.h"
#include "engine/scene/Sprite.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Widget.h"
#include "screens/ModeCards.h"
#include "screens/MosaroMainMenuLayer.h"
#include "screens/MosaroPauseLayer.h"
#include "tests/flow/FlowFixture.h"
#include "tests/support/ScreenItems.h"

namespace {

using namespace screenitems;

struct Window {
    const char* name;
    int width, height;
};

const Window kWindows[] = {{"Phone720x1280", 720, 1280}, {"TallPhone1080x2340", 1080, 2340}, {"Landscape1280x720", 1280, 720}};

struct Mode {
    int mode;
    const char* button;
};

const Mode kModes[] = {{0, "btn_classic"}, {1, "btn_time"}, {3, "btn_bomb"}, {4, "btn_hexmode"}};

class ScreenLayoutTest : public screentest::FlowFixture, public ::testing::WithParamInterface<Window> {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        vm::FileUtils::instance().setResourceRoots({testsupport::sourceDir() + "/assets/pack"});
        vm::Director::getInstance()->setFrameSize(GetParam().width, GetParam().height);
        vm::KeyValueStore::instance().setInt("guide", 1);  // the tutorial has its own test
        for (const int mode : {1, 3, 4}) screens::modecards::markSeen(mode);  // so are the first-visit cards
    }
    // Pictures against handlers, overlaps, and everything inside the window.
    void check(const std::string& kind, const vm::Node* root) {
        SCOPED_TRACE(kind);
        const vm::Rect bounds = vm::Director::getInstance()->getCanvasBounds();
        const std::vector<Item> items = itemsUnder(root);
        EXPECT_FALSE(items.empty());
        for (const Item& item : items) {
            EXPECT_TRUE(inside(item.box, bounds)) << item.name << " " << describe(item.box) << " outside "
                                                  << describe(bounds);
            auto wanted = kSymbolForHandler.find(kind + "/" + item.name);
            if (item.button && wanted != kSymbolForHandler.end()) {
                EXPECT_EQ(symbolOf(item.button->getNormalImage()), wanted->second) << item.name;
            }
        }
        for (const std::string& clash : overlaps(items)) ADD_FAILURE() << clash;
    }
    // Every picture of the board and the tray lies inside the window, and the
    // tray panel is in its middle.
    void checkBoard(vm::Node* game) {
        const vm::Rect bounds = vm::Director::getInstance()->getCanvasBounds();
        vm::Node* board = nullptr;
        for (vm::Node* child : game->getChildren())
            if (child->getLocalZOrder() == 5) board = child;
        ASSERT_NE(board, nullptr);
        int panels = 0;
        for (const vm::Node* part : board->getChildren()) {
            if (!dynamic_cast<const vm::Sprite*>(part) || !shown(part)) continue;
            const vm::Rect box = worldBox(part);
            EXPECT_TRUE(inside(box, bounds)) << describe(box) << " outside " << describe(bounds);
            if (part->getContentSize().width >= 700) {
                ++panels;
                if (bounds.size.width > bounds.size.height) {
                    // Landscape: the tray in the column right of the board,
                    // the board's frame on the left.
                    const bool tray = part->getContentSize().height < 300;
                    EXPECT_EQ(box.midX() > bounds.midX(), tray) << describe(box) << " on the wrong side";
                } else {
                    EXPECT_NEAR(box.midX(), bounds.midX(), 1.0f) << "the board and tray are in the middle";
                }
            }
        }
        EXPECT_GE(panels, 1);
    }
    MosaroPauseLayer* openPause(vm::Node* game) {
        tapButton(layoutOf(game), "btnreplay");
        step(30);
        for (vm::Node* child : game->getChildren())
            if (auto* pause = dynamic_cast<MosaroPauseLayer*>(child)) return pause;
        return nullptr;
    }
    static vm::Widget* layoutOf(vm::Node* layer) {
        for (vm::Node* child : layer->getChildren())
            if (auto* w = dynamic_cast<vm::Widget*>(child)) return w;
        return nullptr;
    }
};

TEST_P(ScreenLayoutTest, MenuAndEveryModeWithItsPauseDialog) {
    MosaroMainMenuLayer* menu = launchToMenu();
    ASSERT_NE(menu, nullptr);
    stepSeconds(1.0f);
    // The settings folded out stay clear of the mode tiles.
    tapButton(menu->getLayout(), "btnset");
    stepSeconds(1.0f);
    check("menu", menu->getLayout());
    tapButton(menu->getLayout(), "btnset");
    stepSeconds(0.5f);

    for (const Mode& m : kModes) {
        SCOPED_TRACE(m.button);
        tapButton(menu->getLayout(), m.button);
        tapButton(menu->getLayout(), "btnplay");
        vm::Node* game = screen();
        ASSERT_NE(dynamic_cast<IDialogOwner*>(game), nullptr);
        stepSeconds(1.5f);
        check("game", game);
        checkBoard(game);
        MosaroPauseLayer* pause = openPause(game);
        ASSERT_NE(pause, nullptr);
        check("pause", pause->getLayout());
        tapButton(pause->getLayout(), "btnhome");
        menu = dynamic_cast<MosaroMainMenuLayer*>(screen());
        ASSERT_NE(menu, nullptr);
        stepSeconds(0.5f);
    }
}

TEST_P(ScreenLayoutTest, AResizeDuringAGameKeepsItWholeAndInTheMiddle) {
    MosaroMainMenuLayer* menu = launchToMenu();
    ASSERT_NE(menu, nullptr);
    tapButton(menu->getLayout(), "btn_hexmode");
    tapButton(menu->getLayout(), "btnplay");
    vm::Node* game = screen();
    ASSERT_NE(game, nullptr);
    stepSeconds(1.0f);
    for (const Window& to : kWindows) {
        SCOPED_TRACE(to.name);
        vm::Director::getInstance()->setFrameSize(to.width, to.height);
        velmoraNativeStart()->applicationDidChangeFrameSize();
        step();
        check("game", game);
        checkBoard(game);
        MosaroPauseLayer* pause = openPause(game);
        ASSERT_NE(pause, nullptr);
        check("pause", pause->getLayout());
        if (vm::Widget* panel = vm::findWidgetByName(pause, "pausebg")) {
            EXPECT_NEAR(worldBox(panel).midX(), vm::Director::getInstance()->getCanvasBounds().midX(), 1.0f);
        }
        tapButton(pause->getLayout(), "btnplay");
        step(30);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenLayoutTest, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
