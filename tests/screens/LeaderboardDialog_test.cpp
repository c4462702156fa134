// The leaderboard dialog by keys and pad: the focus starts on close, moves
// to the tabs and the rows' watch buttons, Return or pad A presses the
// focused one, and the back key or pad B closes the dialog; and its rows
// say where the game just played stands.
#include "screens/LeaderboardDialog.h"

#include "core/records/Leaderboard.h"
#include "engine/input/ControllerDispatcher.h"
#include "engine/input/FocusNavigator.h"
#include "engine/input/KeyboardDispatcher.h"
#include "engine/store/KeyValueStore.h"
#include "tests/screens/ScreenFixture.h"

namespace screentest {
namespace {

class LeaderboardDialogTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        for (int i = 0; i < 3; ++i) {
            gamerecord::GameRecord r;
            r.mode = 3;
            r.seed = static_cast<uint64_t>(i);
            r.result = {static_cast<uint32_t>(100 * (i + 1)), 1, 5, 0};
            leaderboard::add(r, 1000 + i);
        }
        scene_ = vm::Scene::create();
        vm::Director::getInstance()->runWithScene(scene_);
        step();
        MosaroGameManager::eCurGameMode = 0;
        dialog_ = LeaderboardDialog::openOverRunningScene();
        ASSERT_NE(dialog_, nullptr);
        step();
    }
    void key(int code) {
        vm::Director::getInstance()->getKeyboardDispatcher().keyPressed(code);
        vm::Director::getInstance()->getKeyboardDispatcher().keyReleased(code);
        step();
    }
    void pad(int button) {
        vm::Director::getInstance()->getControllerDispatcher().buttonPressed(button);
        vm::Director::getInstance()->getControllerDispatcher().buttonReleased(button);
        step();
    }
    static std::string focusedName() {
        vm::Focusable* f = vm::Director::getInstance()->getFocusNavigator().focused();
        auto* node = dynamic_cast<vm::Node*>(f);
        return node ? node->getName() : "";
    }
    static bool open() { return vm::Director::getInstance()->getRunningScene()->getChildByName(LeaderboardDialog::kName); }

    vm::Scene* scene_ = nullptr;
    LeaderboardDialog* dialog_ = nullptr;
};

TEST_F(LeaderboardDialogTest, KeysMoveBetweenTabsAndPressThemAndTheBackKeyCloses) {
    EXPECT_EQ(focusedName(), "btnclose");
    EXPECT_EQ(dialog_->shownMode(), 0);
    EXPECT_TRUE(dialog_->rows().empty());
    // Up from close reaches the tabs (no rows on the classic tab).
    for (int i = 0; i < 3 && focusedName().rfind("tab", 0) != 0; ++i) key(vm::keycode::kUp);
    ASSERT_EQ(focusedName().rfind("tab", 0), 0u) << focusedName();
    // Right until the bomb tab, then Return.
    for (int i = 0; i < 4 && focusedName() != "tab3"; ++i) key(focusedName() < "tab3" ? vm::keycode::kRight : vm::keycode::kLeft);
    ASSERT_EQ(focusedName(), "tab3");
    key(vm::keycode::kReturn);
    EXPECT_EQ(dialog_->shownMode(), 3);
    ASSERT_EQ(dialog_->rows().size(), 3u);
    EXPECT_EQ(dialog_->rows()[0].record.result.score, 300u);
    key(vm::keycode::kBack);
    EXPECT_FALSE(open());
}

TEST_F(LeaderboardDialogTest, ThePadPressesTheFocusedTabAndBCloses) {
    for (int i = 0; i < 3 && focusedName().rfind("tab", 0) != 0; ++i) pad(vm::padbutton::kUp);
    for (int i = 0; i < 4 && focusedName() != "tab3"; ++i)
        pad(focusedName() < "tab3" ? vm::padbutton::kRight : vm::padbutton::kLeft);
    ASSERT_EQ(focusedName(), "tab3");
    pad(vm::padbutton::kA);
    EXPECT_EQ(dialog_->shownMode(), 3);
    // The rows' watch buttons take the focus too.
    bool reachedWatch = false;
    for (int i = 0; i < 6 && !reachedWatch; ++i) {
        pad(vm::padbutton::kDown);
        reachedWatch = focusedName().rfind("watch", 0) == 0;
    }
    EXPECT_TRUE(reachedWatch);
    pad(vm::padbutton::kB);
    EXPECT_FALSE(open());
}

TEST(LeaderboardRowTest, ARowSaysScoreDateLinesAndHintsInBothLanguages) {
    leaderboard::Entry e;
    e.when = 1798934400;  // 2027-01-03
    e.record.result = {12345, 1, 40, 2};
    EXPECT_EQ(LeaderboardDialog::rowText(3, e, false), "3.  12345   2027-01-03   1 line   2 hints");
    EXPECT_EQ(LeaderboardDialog::rowText(3, e, true), "3.  12345   2027-01-03   1 行   提示 2");
}

}  // namespace
}  // namespace screentest
