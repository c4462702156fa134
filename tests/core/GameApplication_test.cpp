// The application object: launching (canvas fit, frame rate, search folders,
// records, shape tables, current mode, first scene), going to the background
// (which live games are saved) and coming back (music).
#include <gtest/gtest.h>

#include <cmath>

#include "core/GameApplication.h"
#include "core/GlobalEnv.h"
#include "engine/audio/NullAudio.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "screens/MosaroLoadingLayer.h"
#include "tests/core/CoreFixture.h"
#include "tests/core/StandInGameLayer.h"

namespace {

using coretest::Slot;
using coretest::SlottedStandIn;

class GameApplicationTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        MosaroLoadingLayer::resetProgressFlags();
    }
    vm::Director* director() { return vm::Director::getInstance(); }
    GameApplication app;
};

// ---- canvas ----

struct CanvasCase {
    // Becomes the last part of the generated test name, so it holds letters and digits only and
    // differs from row to row.
    const char* name;
    int width, height;  // device pixels
    vm::ResolutionPolicy policy;
    float canvasWidth, canvasHeight;  // what the window shows
    // Equal to canvasWidth except where the window is wider than the widest layout: the square has
    // a 1280 canvas around a 960 column, the ultra-wide one 3200 around 1600.
    float layoutWidth;                // the column the screens lay out in, centred
    // The defaults are the portrait design, so only the landscape rows spell out their 1500 x 900.
    float designWidth = 720, designHeight = 1280;
};

class CanvasFit : public GameApplicationTest, public ::testing::WithParamInterface<CanvasCase> {};

// The frame size has to be set before launching, because the launch chooses policy and design size
// from it. Visible size is compared with the layout column and canvas bounds with the whole
// window; the half-unit tolerance absorbs the scaling arithmetic, as in 720 * 1921 / 1080 =
// 1280.67.
TEST_P(CanvasFit, TallScreensKeepTheWidthOthersTheHeight) {
    const CanvasCase& c = GetParam();
    director()->setFrameSize(c.width, c.height);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(director()->getResolutionPolicy(), c.policy);
    vm::Size layout = director()->getVisibleSize();
    EXPECT_NEAR(layout.width, c.layoutWidth, 0.5f);
    EXPECT_NEAR(layout.height, c.canvasHeight, 0.5f);
    vm::Rect canvas = director()->getCanvasBounds();
    EXPECT_NEAR(canvas.size.width, c.canvasWidth, 0.5f);
    EXPECT_NEAR(canvas.size.height, c.canvasHeight, 0.5f);
    // Layout coordinates start at the column's left edge, so a wider canvas reaches into negative
    // x. For the square window the middle is 960 / 2 = 480 and the canvas is 1280 wide, so it runs
    // from -160 to 1120.
    EXPECT_NEAR(canvas.midX(), layout.width / 2, 0.5f) << "the layout column is centred";
    EXPECT_NEAR(canvas.midY(), layout.height / 2, 0.5f);
    EXPECT_EQ(director()->getDesignResolutionSize().width, c.designWidth);
    EXPECT_EQ(director()->getDesignResolutionSize().height, c.designHeight);
}

// One application goes through several shapes in turn, which shows that no earlier policy or
// design size sticks. Each new frame size is followed by applicationDidChangeFrameSize, the call
// under test. The sideways step swaps the portrait design for the landscape one, giving 900 * 1280
// / 720 = 1600 units of width, and the last step has to undo that swap.
TEST_F(GameApplicationTest, AResizedWindowDecidesTheFitAgain) {
    director()->setFrameSize(720, 1280);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_EQ(director()->getResolutionPolicy(), vm::ResolutionPolicy::FixedHeight);
    director()->setFrameSize(1080, 2340);  // made taller than 16:9
    app.applicationDidChangeFrameSize();
    EXPECT_EQ(director()->getResolutionPolicy(), vm::ResolutionPolicy::FixedWidth);
    EXPECT_NEAR(director()->getVisibleSize().width, 720, 0.5f);
    director()->setFrameSize(1536, 2048);  // and wider again
    app.applicationDidChangeFrameSize();
    EXPECT_EQ(director()->getResolutionPolicy(), vm::ResolutionPolicy::FixedHeight);
    EXPECT_NEAR(director()->getVisibleSize().height, 1280, 0.5f);
    director()->setFrameSize(1280, 720);  // turned sideways
    app.applicationDidChangeFrameSize();
    EXPECT_NEAR(director()->getVisibleSize().width, 1600, 0.5f);
    EXPECT_NEAR(director()->getVisibleSize().height, 900, 0.5f);
    director()->setFrameSize(720, 1280);  // and back
    app.applicationDidChangeFrameSize();
    EXPECT_NEAR(director()->getVisibleSize().width, 720, 0.5f);
    EXPECT_NEAR(director()->getVisibleSize().height, 1280, 0.5f);
}

// Expected sizes follow from the fixed side. 1080x2340 is taller than 16:9, so the width stays 720
// and the height is 720 * 2340 / 1080 = 1560; 1536x2048 keeps 1280 high and gets 1280 * 1536 /
// 2048 = 960 wide. Exactly 16:9 counts as FixedHeight, and one more pixel row (1921) tips it to
// FixedWidth. Landscape compares with 1500:900 instead: 1024x768 is narrower than that, so it
// keeps 1500 wide and grows to 1500 * 768 / 1024 = 1125 high.
INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasFit,
    ::testing::Values(CanvasCase{"Phone1080x2340", 1080, 2340, vm::ResolutionPolicy::FixedWidth, 720, 1560, 720},
                      // The canvas table's tablet keeps its whole 960-unit width.
                      CanvasCase{"Tablet1536x2048", 1536, 2048, vm::ResolutionPolicy::FixedHeight, 960, 1280, 960},
                      CanvasCase{"Tablet768x1024", 768, 1024, vm::ResolutionPolicy::FixedHeight, 960, 1280, 960},
                      CanvasCase{"Exact16by9", 1080, 1920, vm::ResolutionPolicy::FixedHeight, 720, 1280, 720},
                      CanvasCase{"Exact16by9Small", 720, 1280, vm::ResolutionPolicy::FixedHeight, 720, 1280, 720},
                      CanvasCase{"JustTaller", 1080, 1921, vm::ResolutionPolicy::FixedWidth, 720, 1280.67f, 720},
                      // Wider than the table's widest shape: its layout, centred.
                      CanvasCase{"Square1000x1000", 1000, 1000, vm::ResolutionPolicy::FixedHeight, 1280, 1280, 960},
                      // Wider than tall: the landscape canvas, 900 units high at 16:9.
                      CanvasCase{"Landscape1280x720", 1280, 720, vm::ResolutionPolicy::FixedHeight, 1600, 900, 1600,
                                 1500, 900},
                      CanvasCase{"Landscape1920x1080", 1920, 1080, vm::ResolutionPolicy::FixedHeight, 1600, 900,
                                 1600, 1500, 900},
                      CanvasCase{"Landscape1024x768", 1024, 768, vm::ResolutionPolicy::FixedWidth, 1500, 1125, 1500,
                                 1500, 900},
                      CanvasCase{"UltraWide2560x720", 2560, 720, vm::ResolutionPolicy::FixedHeight, 3200, 900, 1600,
                                 1500, 900}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- launching ----

TEST_F(GameApplicationTest, LaunchPreparesEngineTablesAndFirstScene) {
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60.0);
    // Comparing whole vectors pins the order of the folders as well as their names, and fails on
    // an extra one. A new search folder has to be added here at the same position.
    EXPECT_EQ(vm::FileUtils::instance().searchPaths(),
              (std::vector<std::string>{"effect", "classiceffect", "data", "gameui", "loading", "rate", "common",
                                        "particle", "anim", "soundeffect", "ui_wz"}));
    EXPECT_NE(gEnv->squareTileManager, nullptr);
    EXPECT_NE(gEnv->hexTileManager, nullptr);

    // The loading layer must be the scene's single child; the count is asserted first so that
    // indexing the children stays in range.
    vm::Scene* first = director()->getRunningScene();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<MosaroLoadingLayer*>(first->getChildren()[0]), nullptr);
}

// The sixteen bytes are four little-endian 32-bit numbers in the order of SPlayerData's fields, so
// 0x02, 0x01, 0, 0 reads as 0x0102. A best score with two different non-zero bytes would expose a
// swapped byte order, which 3, 7 or 1 alone would show less plainly. The other records have
// nothing stored and must come out as their empty values.
TEST_F(GameApplicationTest, LaunchLoadsTheStoredRecords) {
    // "data": gameTimes 3, rotate best 0x0102, bomb best 7, theme 1.
    vm::KeyValueStore::instance().setData(
        "data", {3, 0, 0, 0, 0x02, 0x01, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0});
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(MosaroGameManager::playerData, (SPlayerData{3, 0x0102, 7, 1}));
    EXPECT_EQ(MosaroGameManager::playerDataV2, SPlayerDataV2{});
    EXPECT_FALSE(MosaroGameManager::validComboModeMatrixData());
}

// Launching twice and comparing addresses shows that the second launch keeps the tables, so
// pointers taken from gEnv after the first one still hold.
TEST_F(GameApplicationTest, ShapeManagersAreMadeOnceForTheProcess) {
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    PendingTileManager* square = gEnv->squareTileManager;
    MosaroPendingTileManager_Hex* hex = gEnv->hexTileManager;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(gEnv->squareTileManager, square);
    EXPECT_EQ(gEnv->hexTileManager, hex);
}

// With stored false the key is left absent and value is not used; mode is what the launch must
// arrive at.
struct ModeCase {
    bool stored;
    int value;
    int mode;
};

class StoredMode : public GameApplicationTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(StoredMode, OutOfRangeBecomesClassic) {
    const ModeCase& c = GetParam();
    if (c.stored) vm::KeyValueStore::instance().setInt("curGameMode", c.value);
    // A value no row expects, so the check below passes only if the launch itself assigned the
    // mode.
    MosaroGameManager::eCurGameMode = 99;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(MosaroGameManager::eCurGameMode, c.mode);
    // The repair is in memory only.
    if (c.stored) {
        EXPECT_EQ(vm::KeyValueStore::instance().getInt("curGameMode", 0), c.value);
    }
}

// Both sides of the range are tried: -1 and 5 fall back to 0, while 4, the highest mode accepted
// here, is kept.
INSTANTIATE_TEST_SUITE_P(Values, StoredMode,
                         ::testing::Values(ModeCase{false, 0, 0}, ModeCase{true, 5, 0}, ModeCase{true, 2, 2},
                                           ModeCase{true, -1, 0}, ModeCase{true, 4, 4}, ModeCase{true, 1, 1}));

// Stands outside the fixture, whose own GameApplication member would be a second application
// object beside the one getInstance has to name.
TEST(NativeStart, MakesOneApplicationForTheProcess) {
    GameApplication* first = velmoraNativeStart();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(velmoraNativeStart(), first);
    EXPECT_EQ(vm::Application::getInstance(), first);
}

// ---- background and foreground ----

struct BackgroundCase {
    const char* name;
    Slot slot;
    bool gameOver;
};

class Background : public GameApplicationTest, public ::testing::WithParamInterface<BackgroundCase> {
protected:
    // Decodes the bytes in the store rather than looking at MosaroGameManager::playerData, which
    // would hold 41 whether or not anything had been written.
    SPlayerData storedPlayerData() {
        SPlayerData stored;
        decodeRecord(vm::KeyValueStore::instance().getData("data"), stored);
        return stored;
    }
};

TEST_P(Background, SavesTheBoardUnlessOverThenWritesTheRecords) {
    const BackgroundCase& c = GetParam();
    SlottedStandIn layer(c.slot);
    layer->gameOver = c.gameOver;
    MosaroGameManager::playerData.gameTimes = 41;  // a change only a save would store

    app.applicationDidEnterBackground();

    EXPECT_EQ(layer->saves, c.gameOver ? 0 : 1);
    EXPECT_EQ(storedPlayerData().gameTimes, 41);
    EXPECT_FALSE(director()->isAnimating());
}

INSTANTIATE_TEST_SUITE_P(Layers, Background,
                         ::testing::Values(BackgroundCase{"ClassicPlaying", Slot::Combo, false},
                                           BackgroundCase{"ClassicOver", Slot::Combo, true},
                                           BackgroundCase{"HexPlaying", Slot::Hex, false},
                                           BackgroundCase{"HexOver", Slot::Hex, true},
                                           BackgroundCase{"BombPlaying", Slot::Bomb, false},
                                           BackgroundCase{"BombOver", Slot::Bomb, true},
                                           // Saved too, so a process ended in the background keeps its moves.
                                           BackgroundCase{"RotatePlaying", Slot::Rotate, false},
                                           BackgroundCase{"RotateOver", Slot::Rotate, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameApplicationTest, BackgroundFromTheMenuWritesNothing) {
    MosaroGameManager::playerData.gameTimes = 41;
    app.applicationDidEnterBackground();
    EXPECT_TRUE(vm::KeyValueStore::instance().getData("data").empty());
}

// The null audio backend plays nothing but remembers its state, which lets the test ask whether
// the music is paused.
TEST_F(GameApplicationTest, BackgroundPausesTheMusic) {
    MosaroGameManager::playMusic("beijyinyinxiao.mp3", true);
    app.applicationDidEnterBackground();
    ASSERT_NE(vm::activeNullAudio(), nullptr);
    EXPECT_TRUE(vm::activeNullAudio()->musicPaused());
}

// Going to the background stops the director as well as the music, so both have to be started
// again on return.
TEST_F(GameApplicationTest, ForegroundRestartsTheLoopAndTheMusicWhenOn) {
    MosaroGameManager::playMusic("beijyinyinxiao.mp3", true);
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_TRUE(vm::activeNullAudio()->isBackgroundMusicPlaying());
}

TEST_F(GameApplicationTest, ForegroundWithMusicOffLeavesItPaused) {
    MosaroGameManager::playMusic("beijyinyinxiao.mp3", true);
    app.applicationDidEnterBackground();
    // Switched off while in the background, so the return has to consult the setting as it is now
    // and not merely resume whatever was playing before. The director restarts either way.
    MosaroGameManager::MusicOn = false;
    app.applicationWillEnterForeground();
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_TRUE(vm::activeNullAudio()->musicPaused());
    EXPECT_FALSE(vm::activeNullAudio()->isBackgroundMusicPlaying());
}

}  // namespace
