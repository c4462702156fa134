// Whole games without a pointer, headless with the real asset pack: from
// the main menu (the focus ring to the mode and to play) through a game
// played by keys or by gamepad buttons (a piece chosen, moved cell by cell
// and dropped, first place that fits, so the game ends soon) to the
// game-over screen and play again, in every mode. The game's events must
// tell the same story as a touch game's: the screen, each drop with its
// mode, the score changes and one game over; the game-over screen says the
// game was played without hints, or how many it used.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/GameApplication.h"
#include "core/GameEvents.h"
#include "core/GameLayerHooks.h"
#include "core/HintTally.h"
#include "engine/input/ControllerDispatcher.h"
#include "engine/input/FocusNavigator.h"
#include "engine/input/Focusable.h"
#include "engine/input/KeyboardDispatcher.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "hex/HexOccupancy.h"
#include "hex/MosaroGameLayer_Hex.h"
#include "hex/MosaroPendingNode_Hex.h"
#include "hex/geometry/HexFit.h"
#include "modes/KeyTurnDriver.h"
#include "modes/SquareGameLayer.h"
#include "screens/ModeCard.h"
#include "screens/MosaroMainMenuLayer.h"
#include "screens/MosaroOverLayer.h"
#include "square/MosaroPendingNode.h"
#include "square/SquareBoard.h"
#include "square/rules/SquareFit.h"
#include "tests/flow/FlowFixture.h"

namespace {

using keyturn::Step;

enum class Hands { Keys, Pad };

struct GameCase {
    int mode;
    const char* modeButton;
    Hands hands;
};

struct EventTally : gameevents::Observer {
    std::vector<std::string> scenes;
    std::vector<int> dropModes, scoreModes, overModes;
    void onScene(const std::string& name) override { scenes.push_back(name); }
    void onDrop(const gameevents::DropEvent& e) override { dropModes.push_back(e.mode); }
    void onScore(const gameevents::ScoreEvent& e) override { scoreModes.push_back(e.mode); }
    void onGameOver(const gameevents::GameOverEvent& e) override { overModes.push_back(e.mode); }
};

class KeyAndPadGamesTest : public screentest::FlowFixture, public ::testing::WithParamInterface<GameCase> {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        vm::FileUtils::instance().setResourceRoots({testsupport::sourceDir() + "/assets/pack"});
        gameevents::subscribe(&events_);
    }
    void TearDown() override {
        gameevents::unsubscribe(&events_);
        ScreenFixture::TearDown();
    }

    // Whether the game on `layer` is still on and takes a move now; waits
    // out a combo, a bomb or a refill first, as a player's hands would.
    // The screen's own timed steps (line check, game-over test) are actions
    // on it: a turn starts once they are done, so no drop races the
    // game-over test (that race is the screens' own business).
    static bool stillPlaying(vm::Node* layer, KeyTurnDriver* keys, const std::function<void()>& stepOnce,
                             bool settle) {
        for (int frames = 0; frames < 900 && (!keys->acceptsInput() || (settle && layer->getNumberOfRunningActions() > 0));
             ++frames)
            stepOnce();
        auto* hooks = dynamic_cast<IGameLayerHooks*>(layer);
        return keys->acceptsInput() && !(hooks && hooks->isGameOver());
    }

    // One press and release by the case's hands, a frame each.
    void press(int key, int padButton) {
        vm::Director* d = vm::Director::getInstance();
        if (GetParam().hands == Hands::Keys) {
            d->getKeyboardDispatcher().keyPressed(key);
            step();
            d->getKeyboardDispatcher().keyReleased(key);
        } else {
            d->getControllerDispatcher().buttonPressed(padButton);
            step();
            d->getControllerDispatcher().buttonReleased(padButton);
        }
        step();
    }

    // Moves the focus ring to the button called `name` and presses it.
    void pressByFocus(const std::string& name) {
        vm::FocusNavigator& focus = vm::Director::getInstance()->getFocusNavigator();
        for (int tries = 0; tries < 40; ++tries) {
            vm::Focusable* on = focus.focused();
            ASSERT_NE(on, nullptr) << "no focus group for " << name;
            vm::Button* target = nullptr;
            for (vm::Focusable* f : focus.targets())
                if (auto* b = dynamic_cast<vm::Button*>(f); b && b->getName() == name) target = b;
            ASSERT_NE(target, nullptr) << name << " cannot take the focus";
            if (on == target) {
                press(vm::keycode::kReturn, vm::padbutton::kA);
                return;
            }
            const vm::Rect a = on->focusBox(), b = target->focusBox();
            const float dx = (b.origin.x + b.size.width / 2) - (a.origin.x + a.size.width / 2);
            const float dy = (b.origin.y + b.size.height / 2) - (a.origin.y + a.size.height / 2);
            const bool across = (std::abs(dx) >= std::abs(dy)) == (tries % 6 < 3);
            if (across)
                press(dx > 0 ? vm::keycode::kRight : vm::keycode::kLeft,
                      dx > 0 ? vm::padbutton::kRight : vm::padbutton::kLeft);
            else
                press(dy > 0 ? vm::keycode::kUp : vm::keycode::kDown, dy > 0 ? vm::padbutton::kUp : vm::padbutton::kDown);
        }
        FAIL() << "the focus never reached " << name;
    }

    // The first tray piece that fits and its first place (row-major): a
    // careless player, so the game ends soon.
    static bool firstFit(vm::Node* layer, int& slot, int& row, int& col) {
        if (auto* sq = dynamic_cast<SquareGameLayer*>(layer)) {
            const auto board = velmora::square::occupancyOf(*sq);
            for (size_t i = 0; i < sq->pendingNodes.size(); ++i) {
                const auto anchors = velmora::square::fitAnchors(board, sq->pendingNodes[i]->plainShape());
                int first = -1;
                anchors.forEach([&](int bit) { first = first < 0 ? bit : first; });
                if (first < 0) continue;
                slot = static_cast<int>(i);
                row = first / 10;
                col = first % 10;
                return true;
            }
        } else if (auto* hx = dynamic_cast<MosaroGameLayer_Hex*>(layer)) {
            const auto board = velmora::hex::occupancyOf(*hx);
            for (size_t i = 0; i < hx->pendingNodes.size(); ++i) {
                int first = -1;
                velmora::hex::fitAnchors(board, hx->pendingNodes[i]->plainShape()).forEach([&](int bit) {
                    first = first < 0 ? bit : first;
                });
                if (first < 0) continue;
                slot = static_cast<int>(i);
                row = first / velmora::hex::kGridSize;
                col = first % velmora::hex::kGridSize;
                return true;
            }
        }
        return false;
    }

    // One drop by the hands; false when nothing was dropped (nothing fits,
    // the screen did not take the keys, or the drop was refused).
    bool playOneDrop(vm::Node* layer, bool withHint) {
        KeyTurnDriver* keys = KeyTurnDriver::of(layer);
        int slot = 0, row = 0, col = 0;
        if (!keys) return false;
        // Every press first checks the game is still on: the game-over
        // screen takes Return and the arrows for its own buttons.
        const auto playing = [&] { return stillPlaying(layer, keys, [this] { step(); }, false); };
        if (!stillPlaying(layer, keys, [this] { step(); }, true) || !firstFit(layer, slot, row, col)) return false;
        if (withHint) press(vm::keycode::letter('H'), vm::padbutton::kBack);
        for (int tries = 0; tries < 4 && (keys->chosenSlot() != slot || !keys->fingerDown()); ++tries) {
            if (!playing()) return false;
            press(vm::keycode::digit(slot + 1), vm::padbutton::kRightShoulder);
        }
        if (keys->chosenSlot() != slot || !keys->fingerDown()) return false;
        const bool hex = dynamic_cast<MosaroGameLayer_Hex*>(layer) != nullptr;
        const std::vector<Step> steps = GetParam().hands == Hands::Keys && hex
                                            ? std::vector<Step>{Step::Left, Step::Right, Step::Up, Step::Down,
                                                                Step::UpRight, Step::DownLeft}
                                            : std::vector<Step>{Step::Left, Step::Right, Step::Up, Step::Down};
        for (int moves = 0; moves < 40; ++moves) {
            const auto s = keys->stepTowards(row, col, steps);
            if (!s) break;
            const int key = *s == Step::Left    ? vm::keycode::kLeft
                            : *s == Step::Right ? vm::keycode::kRight
                            : *s == Step::Up    ? vm::keycode::kUp
                            : *s == Step::Down  ? vm::keycode::kDown
                            : *s == Step::UpRight ? vm::keycode::kPageUp
                                                  : vm::keycode::kPageDown;
            const int button = *s == Step::Left    ? vm::padbutton::kLeft
                               : *s == Step::Right ? vm::padbutton::kRight
                               : *s == Step::Up    ? vm::padbutton::kUp
                                                   : vm::padbutton::kDown;
            if (!playing()) return false;  // a bomb went off meanwhile: no drop
            press(key, button);
        }
        EXPECT_EQ(keys->cursorRow(), row);
        EXPECT_EQ(keys->cursorCol(), col);
        if (!playing()) return false;
        const size_t dropsBefore = events_.dropModes.size();
        press(vm::keycode::kReturn, vm::padbutton::kA);
        // Armed rotation lifts the piece only after its hold time, then it lands.
        for (int frames = 0; frames < 60 && keys->fingerDown(); ++frames) step();
        EXPECT_FALSE(keys->fingerDown());
        // A combo that moved the blocks meanwhile makes the place taken: the
        // drop is refused, as under a finger, and the turn is played again.
        return events_.dropModes.size() > dropsBefore;
    }

    EventTally events_;
};

TEST_P(KeyAndPadGamesTest, MenuToGameOverAndAgainWithoutAPointer) {
    const GameCase c = GetParam();
    vm::KeyValueStore::instance().setInt("guide", 1);  // the tutorial has its own tests
    launchToMenu();
    ASSERT_NE(dynamic_cast<MosaroMainMenuLayer*>(screen()), nullptr);
    pressByFocus(c.modeButton);
    pressByFocus("btnplay");
    vm::Node* game = screen();
    ASSERT_NE(KeyTurnDriver::of(game), nullptr);
    stepSeconds(1.0f);
    // A first visit's rule card goes with Return or the pad's A, as with a tap.
    auto card = [game] {
        for (vm::Node* child : game->getChildren())
            if (dynamic_cast<ModeCard*>(child)) return true;
        return false;
    };
    if (c.mode != 0) {
        ASSERT_TRUE(card()) << "a first visit shows the mode's card";
        press(vm::keycode::kReturn, vm::padbutton::kA);
        stepSeconds(0.5f);
    }
    ASSERT_FALSE(card());

    // Play until the game-over screen is up (the first drop asks for a hint).
    int drops = 0;
    MosaroOverLayer* over = nullptr;
    for (int turn = 0; turn < 400 && !over; ++turn) {
        if (playOneDrop(game, drops == 0)) ++drops;
        stepSeconds(0.9f);
        for (vm::Node* child : game->getChildren())
            if (auto* o = dynamic_cast<MosaroOverLayer*>(child)) over = o;
    }
    ASSERT_NE(over, nullptr) << "no game over after " << drops << " drops";
    EXPECT_GT(drops, 3);
    EXPECT_EQ(hinttally::count(), 1);
    if (auto* line = dynamic_cast<vm::Text*>(over->getChildByName("hintline")))
        EXPECT_EQ(line->getString(), "1 hint used");
    else
        ADD_FAILURE() << "the game-over screen has no hint line";

    // The same story as a touch game's event log.
    EXPECT_NE(std::find(events_.scenes.begin(), events_.scenes.end(), "MosaroMainMenuLayer"), events_.scenes.end());
    EXPECT_EQ(static_cast<int>(events_.dropModes.size()), drops);
    for (int m : events_.dropModes) EXPECT_EQ(m, c.mode);
    EXPECT_FALSE(events_.scoreModes.empty());
    for (int m : events_.scoreModes) EXPECT_EQ(m, c.mode);
    EXPECT_EQ(events_.overModes, std::vector<int>{c.mode});

    // Again, from the game-over screen's focus: a fresh game without hints yet.
    stepSeconds(2.0f);
    for (vm::Focusable* f : vm::Director::getInstance()->getFocusNavigator().targets())
        if (auto* b = dynamic_cast<vm::Button*>(f); b && b->getName() == "btnno") {
            pressByFocus("btnno");  // the rating question, when the score asks it
            break;
        }
    pressByFocus("btnreplay");
    stepSeconds(1.5f);
    game = screen();
    ASSERT_NE(KeyTurnDriver::of(game), nullptr);
    bool overUp = false;
    for (vm::Node* child : game->getChildren()) overUp = overUp || dynamic_cast<MosaroOverLayer*>(child);
    EXPECT_FALSE(overUp);
    EXPECT_EQ(hinttally::count(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryModeBothHands, KeyAndPadGamesTest,
                         ::testing::Values(GameCase{0, "btn_classic", Hands::Keys}, GameCase{1, "btn_time", Hands::Keys},
                                           GameCase{3, "btn_bomb", Hands::Keys}, GameCase{4, "btn_hexmode", Hands::Keys},
                                           GameCase{0, "btn_classic", Hands::Pad}, GameCase{1, "btn_time", Hands::Pad},
                                           GameCase{3, "btn_bomb", Hands::Pad}, GameCase{4, "btn_hexmode", Hands::Pad}),
                         [](const auto& info) {
                             return std::string(info.param.modeButton + 4) +
                                    (info.param.hands == Hands::Keys ? "_Keys" : "_Pad");
                         });

}  // namespace
