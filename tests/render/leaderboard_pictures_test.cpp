// The leaderboard screen through the real buttons, in a real window at a
// phone size and in landscape, in both languages: the menu's settings panel
// button, a tab, "watch" on a row (the game plays again on its screen, with
// the way back to the menu), the pause dialog's button over a game and the
// game-over screen's. Each button is pressed by a touch on it, as a finger
// would; the pictures are checked for the dialog and, with
// VELMORA_SCREENSHOT_DIR set, kept there to be looked at.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/GameLayerHooks.h"
#include "core/GameRecorder.h"
#include "core/GlobalEnv.h"
#include "core/MosaroGameManager.h"
#include "core/records/Leaderboard.h"
#include "engine/scene/ChildOf.h"
#include "engine/base/FileUtils.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "host/library/DesktopEntry.h"
#include "modes/MosaroComboLayer.h"
#include "modes/MosaroGameLayer_Bomb.h"
#include "modes/RecordPlayer.h"
#include "screens/LeaderboardDialog.h"
#include "screens/MosaroMainMenuLayer.h"
#include "screens/MosaroOverLayer.h"
#include "screens/MosaroPauseLayer.h"
#include "screens/RecordWatch.h"
#include "tests/engine/backend/GraphicsDrivers.h"
#include "tests/render/PictureRun.h"

namespace {

// Drives one long script for each window shape, from the menu to a watched game, back to the menu,
// into a daily game, its pause dialog and its game-over screen. The fixture prepares a data
// directory with twelve finished games before the game opens it. Steps find the live screen,
// dialog or layer afresh each time, press its buttons and note the outcome in local variables. The
// checks follow after the run, so the order of the steps matters: each one starts from the screen
// the last one left.
struct Shape {
    int width, height;
    const char* lang;
    const char* name;
};

using picturerun::loadPicture;

using picturerun::named;
using picturerun::screenNode;
using picturerun::tap;

using vm::childOf;

// Null means that the dialog is closed or no scene runs. The script uses it both ways, to wait for
// the dialog to appear and to wait for it to go.
LeaderboardDialog* dialog() {
    vm::Scene* scene = vm::Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<LeaderboardDialog*>(scene->getChildByName(LeaderboardDialog::kName)) : nullptr;
}

// The cast fails while another screen is shown, so a null result also tells the script that the
// menu is not there yet.
MosaroMainMenuLayer* menu() { return dynamic_cast<MosaroMainMenuLayer*>(screenNode()); }

using picturerun::pushEscape;

using picturerun::Step;

class LeaderboardPictures : public ::testing::TestWithParam<Shape> {
protected:
    // The store is filled, flushed and closed here, because the run opens the same directory later
    // and must find the games already on disk.
    void SetUp() override {
        backendtest::preferHeadlessVideo();
        dir_ = picturerun::makeTempDir("velmora-board");
        ASSERT_FALSE(dir_.empty());
        shotDir_ = picturerun::screenshotDir(dir_);
        // A player past the tutorial, with kept games in two modes.
        auto& store = vm::KeyValueStore::instance();
        store.open(dir_ + "/data");
        store.setInt("guide", 1);
        store.setInt("modecardsseen", 0x7fff);
        const long long day = 1798934400;  // 2027-01-03
        // Every third game, i = 0, 3, 6 and 9, is of mode 3 and the other eight are of mode 0. The
        // menu's row count and the bomb tab depend on this split.
        for (int i = 0; i < 12; ++i) {
            gamerecord::GameRecord r;
            r.mode = i % 3 == 0 ? 3 : 0;
            r.seed = 100 + static_cast<uint64_t>(i);
            r.result = {static_cast<uint32_t>(1000 + 370 * i), static_cast<uint32_t>(i), static_cast<uint32_t>(20 + i),
                        static_cast<uint32_t>(i % 2)};
            // Each game is one day older than the one before, so the last, i = 11, falls on
            // 2026-12-23.
            leaderboard::add(r, day - 86400LL * i);
        }
        ASSERT_TRUE(store.flush());
        store.close();
    }
    void TearDown() override {
        // The directory is removed only after success, so a failed case leaves its data behind.
        if (!HasFailure()) std::filesystem::remove_all(dir_);
    }
    // With the shape's name at the end, the four shapes can share one picture directory.
    std::string shot(const std::string& name) const {
        return shotDir_ + "/leaderboard-" + name + "-" + GetParam().name + ".png";
    }
    static void save(const std::string& path) { picturerun::save(path); }
    // Adds the case's window size, language and data directory to the script. The directory is the
    // one SetUp filled, and frames is the limit passed on for the run.
    bool run(std::vector<Step> script, int frames) {
        return picturerun::run(std::move(script), {GetParam().width, GetParam().height, GetParam().lang, dir_ + "/data", frames});
    }
    std::string dir_, shotDir_;
};

TEST_P(LeaderboardPictures, TheThreeButtonsOpenItAndAWatchedGameLeadsBack) {
    const std::string menuShot = shot("menu"), bombShot = shot("bomb-tab"), watchShot = shot("watching"),
                      pauseShot = shot("over-pause"), overShot = shot("over-gameover"), menuDailyShot = shot("menu-daily"),
                      gameOverShot = shot("gameover-daily");
    std::string dailyLine, codeLine;
    // The two starting values differ and are negative, so if the steps that set them never ran,
    // neither the equality nor the lower bound below could pass.
    long heldFrom = -2, heldTo = -3;
    int rowsOnMenu = 0, watchedMode = -1;
    bool overlaySeen = false, backOnMenu = false, fromPause = false, fromOver = false;
    const bool ran = run(
        {{"the menu", [] { return menu() != nullptr; }, [] { tap(named(menu(), "btnset")); }, 30},
         {"the settings panel out", [] { return menu() && menu()->isPanelShown(); },
          [] { tap(named(menu(), "btnleaderboard")); }, 40},
         {"the leaderboard over the menu", [] { return dialog() != nullptr; },
          [&] {
              // Counted before the bomb tab is tapped, so it is the number of rows in the view the
              // dialog opens with.
              rowsOnMenu = static_cast<int>(dialog()->rows().size());
              save(menuShot);
          },
          20},
         {"the bomb tab", [] { return true; }, [] { tap(named(dialog(), "tab3")); }, 2},
         {"bomb rows shown", [] { return dialog() && dialog()->shownMode() == 3; }, [&] { save(bombShot); }, 20},
         {"watch the best bomb game", [] { return true; }, [] { tap(named(dialog(), "watch0")); }, 2},
         {"the watched game", [] { return screenNode() && childOf<RecordWatchOverlay>(screenNode()); },
          [&] {
              // The step's condition has already found the overlay on the screen, so reaching this
              // line is the proof.
              overlaySeen = true;
              // The mode is told from the live layer: a bomb layer means that the row tapped on
              // the bomb tab started a bomb game.
              watchedMode = gEnv->bombLayer.get() ? 3 : -1;
              save(watchShot);
          },
          40},
         {"back", [] { return true; }, [] { tap(named(screenNode(), "btnwatchback")); }, 2},
         {"the menu again", [] { return menu() != nullptr; },
          [&] {
              // Being on the menu is not enough: the player must have stopped and the replaying
              // state must be off, or the next game would start as a replay.
              backOnMenu = !RecordPlayer::instance().playing() && !gamerecord::replaying();
              // Chooses classic, so the daily game started by the next step is a classic one and
              // comboLayer is the layer to wait for.
              menu()->onBtnClassic(nullptr, vm::touchphase::kEnded);
          },
          10},
         // The menu's Daily choice: today's daily challenge of classic.
         {"daily", [] { return menu() != nullptr; }, [&] { save(menuDailyShot); tap(named(menu(), "btndaily")); }, 40},
         {"a classic game", [] { return gEnv->comboLayer.get() && screenNode(); },
          [] { tap(named(gEnv->comboLayer.get(), "btnreplay")); }, 60},
         {"its pause dialog", [] { return childOf<MosaroPauseLayer>(gEnv->comboLayer.get()) != nullptr; },
          [] { tap(named(childOf<MosaroPauseLayer>(gEnv->comboLayer.get()), "btnreplay")); }, 20},
         {"the leaderboard over the game", [] { return dialog() != nullptr; },
          [&] {
              fromPause = true;
              // First reading of the game's frame counter, taken while the leaderboard covers the
              // game. The second is taken after this step has settled.
              heldFrom = gamerecord::gameFrame();
              save(pauseShot);
          },
          20},
         {"Escape closes it", [] { return true; },
          [&] {
              // Read before Escape is sent, so both readings fall within the time the leaderboard
              // is open and closing it cannot change the result.
              heldTo = gamerecord::gameFrame();
              pushEscape();
          },
          20},
         {"closed; game over", [] { return dialog() == nullptr; },
          [] { dynamic_cast<IGameLayerHooks*>(gEnv->comboLayer.get())->showGameOverLayer(); }},
         {"the game-over screen", [] { return childOf<MosaroOverLayer>(gEnv->comboLayer.get()) != nullptr; },
          [&] {
              // The layer is looked up again here, as the condition only tested that it exists and
              // kept no pointer.
              MosaroOverLayer* over = childOf<MosaroOverLayer>(gEnv->comboLayer.get());
              vm::Text* day = dynamic_cast<vm::Text*>(named(over, "challengeline0"));
              // A missing line gives an empty text, so the test fails at its check below with a
              // message instead of on a null pointer.
              dailyLine = day ? day->getString() : "";
              vm::Text* code = dynamic_cast<vm::Text*>(named(over, "challengeline1"));
              codeLine = code ? code->getString() : "";
              // Saved before the next step opens the leaderboard, which would cover the two
              // challenge lines.
              save(gameOverShot);
          },
          90},
         {"its leaderboard button", [] { return true; },
          [] { tap(named(childOf<MosaroOverLayer>(gEnv->comboLayer.get()), "btnleaderboard")); }, 2},
         {"the leaderboard over it", [] { return dialog() != nullptr; },
          [&] {
              fromOver = true;
              save(overShot);
          },
          20},
         {"the picture taken", [] { return true; }, nullptr, 2}},
        3000);
    // A run that could not open a window leaves the variables untouched, so the case is skipped
    // before they are checked.
    if (!ran) GTEST_SKIP() << "no window or drawing context on this machine";
    EXPECT_EQ(rowsOnMenu, 8);  // classic: the eight of twelve games that were classic
    EXPECT_TRUE(overlaySeen);
    // 3 is the mode of tab3; the starting value -1 would mean that no bomb layer was there.
    EXPECT_EQ(watchedMode, 3);
    EXPECT_TRUE(backOnMenu);
    EXPECT_TRUE(fromPause);
    EXPECT_TRUE(fromOver);
    EXPECT_GE(heldFrom, 0);
    // Equal readings mean that the game did not advance a single frame under the dialog. The lower
    // bound above rules out a reading that was never taken.
    EXPECT_EQ(heldTo, heldFrom) << "the resumed game waits under the leaderboard";
    // The expected words follow the case's language, so a text left in the other language fails
    // too.
    EXPECT_NE(dailyLine.find(std::string(GetParam().lang) == "zh" ? "每日挑战" : "Daily challenge of "), std::string::npos)
        << "the game-over screen names the day: " << dailyLine;
    EXPECT_NE(codeLine.find(std::string(GetParam().lang) == "zh" ? "挑战好友" : "Challenge a friend"), std::string::npos)
        << codeLine;
    for (const std::string& p : {menuShot, bombShot, watchShot, pauseShot, overShot}) {
        const vm::DecodedImage img = loadPicture(p);
        // A picture that is missing or cannot be read does not have the window's width, so this
        // also checks that the file was written.
        EXPECT_EQ(img.width, GetParam().width) << p;
    }
}

// Both languages run upright and in landscape, four cases in all, and the shape's name becomes the
// end of the test's name.
INSTANTIATE_TEST_SUITE_P(Shapes, LeaderboardPictures,
                         ::testing::Values(Shape{720, 1280, "en", "phone_en"}, Shape{1280, 720, "en", "landscape_en"},
                                           Shape{720, 1280, "zh", "phone_zh"}, Shape{1280, 720, "zh", "landscape_zh"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
