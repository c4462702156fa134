// The game's screens as a player sees them, in a real window at a phone
// size and in landscape: the menu with its labelled mode tiles, a mode's
// rule card over its first game, the pause dialog opened by the back key
// (Escape) over a game, the rating prompt over the game-over screen, and
// the middle of a screen change. Each picture is checked for what a fault
// would show (black, blank, the dialog missing) and, with
// VELMORA_SCREENSHOT_DIR set, kept there to be looked at.
// Links only libvelmora.so, so the engine seen here is the game's own.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/GameLayerHooks.h"
#include "core/GlobalEnv.h"
#include "core/MosaroGameManager.h"
#include "engine/scene/ChildOf.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "host/library/DesktopEntry.h"
#include "modes/MosaroComboLayer.h"
#include "screens/CommonSure.h"
#include "screens/ModeCard.h"
#include "screens/MosaroMainMenuLayer.h"
#include "screens/MosaroOverLayer.h"
#include "screens/MosaroPauseLayer.h"
#include "screens/StorePage.h"
#include "tests/engine/backend/DriverLeaks.h"
#include "tests/engine/backend/GraphicsDrivers.h"
#include "tests/render/PictureRun.h"

namespace {

// One window size the tests run at. The width and height go to the launcher's --size and are
// compared with the saved picture, while the name ends both the test's name and the picture's file
// name, so it must be unique and hold only letters, digits or underscores.
struct Shape {
    int width, height;
    const char* name;
};

std::string printShape(const testing::TestParamInfo<Shape>& info) { return info.param.name; }

using picturerun::loadPicture;

// Mean brightness (0-255) of the picture.
double brightness(const vm::DecodedImage& img) {
    double sum = 0;
    // Weighs red, green and blue 3:6:1 and skips alpha, so a white pixel counts 255 and a pure
    // green one 255 * 6 / 10 = 153.
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) sum += (img.rgba[i] * 3 + img.rgba[i + 1] * 6 + img.rgba[i + 2]) / 10.0;
    // An empty picture counts as black, which also avoids dividing by zero.
    return img.rgba.empty() ? 0 : sum / double(img.rgba.size() / 4);
}

using vm::childOf;

// Null while a transition runs as well as when there is no scene or it is empty, so a step that
// waits on this holds back until the screen change is over.
vm::Node* screenNode() {
    vm::Scene* scene = vm::Director::getInstance()->getRunningScene();
    return scene && !scene->getChildren().empty() && !vm::Director::getInstance()->isInTransition()
               ? scene->getChildren().front()
               : nullptr;
}

using picturerun::pushEscape;

using picturerun::Step;

class ScreenPictures : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        backendtest::preferHeadlessVideo();
        // A build with a store page, so that the rating prompt is there.
        screens::storepage::setAddress("https://store.velmora.test/app");
        dir_ = picturerun::makeTempDir("velmora-pictures");
        ASSERT_FALSE(dir_.empty());
        shotDir_ = picturerun::screenshotDir(dir_);
        // A player past the tutorial.
        vm::KeyValueStore::instance().open(dir_ + "/data");
        vm::KeyValueStore::instance().setInt("guide", 1);
        ASSERT_TRUE(vm::KeyValueStore::instance().flush());
        vm::KeyValueStore::instance().close();
    }
    void TearDown() override {
        if (!HasFailure()) std::filesystem::remove_all(dir_);
    }
    std::string shot(const std::string& name) {
        return shotDir_ + "/" + name + "-" + GetParam().name + ".png";
    }
    // Runs the game with the script (at most `frames` frames); false (test
    // skipped) without a window.
    bool run(std::vector<Step> script, int frames) {
        return picturerun::run(std::move(script), {GetParam().width, GetParam().height, nullptr, dir_ + "/data", frames});
    }
    static void save(const std::string& path) { picturerun::save(path); }
    vm::DecodedImage picture(const std::string& path) {
        vm::DecodedImage img = loadPicture(path);
        EXPECT_EQ(img.width, GetParam().width) << path;
        EXPECT_EQ(img.height, GetParam().height) << path;
        return img;
    }
    static MosaroMainMenuLayer* menu() { return dynamic_cast<MosaroMainMenuLayer*>(screenNode()); }

    std::string dir_, shotDir_;
};

TEST_P(ScreenPictures, MenuAndAModesFirstGameUnderItsRuleCard) {
    const std::string menuShot = shot("menu"), cardShot = shot("card-hex");
    bool sawCard = false;
    const bool ran = run(
        {{"the menu", [] { return menu() != nullptr; }, [&] { save(menuShot); }, 150},
         {"play hex",
          [] { return menu() != nullptr; },
          [] {
              // Calls the handlers directly instead of sending touches at a position, so the step
              // works the same in both shapes: first the mode's tile, then play.
              menu()->onBtnHex(nullptr, vm::touchphase::kEnded);
              menu()->enterBtnPlayGame(nullptr, vm::touchphase::kEnded);
          }},
         {"the hex game under its card",
          [] { return screenNode() && childOf<ModeCard>(screenNode()); },
          [&] {
              sawCard = true;
              save(cardShot);
          },
          30},
         {"the picture taken", [] { return true; }, nullptr, 2}},
        1500);
    if (!ran) GTEST_SKIP() << "no window or drawing context on this machine";
    EXPECT_TRUE(sawCard);
    const vm::DecodedImage m = picture(menuShot), c = picture(cardShot);
    // Catches a black or nearly black menu; the card's picture is then measured against this one
    // and not against a fixed number.
    EXPECT_GT(brightness(m), 30);
    EXPECT_LT(brightness(c), brightness(m)) << "the card's screen is dimmed";
}

TEST_P(ScreenPictures, BackKeyPausesAGameAndTheRatingPromptLeavesTheScoreInSight) {
    const std::string pauseShot = shot("pause"), rateShot = shot("rating"), fadeShot = shot("fade-middle");
    const std::string gameShot = shot("classic");
    // Only compared with null after the run. The layer has left the game by then, so this pointer
    // must not be followed.
    MosaroPauseLayer* pauseSeen = nullptr;
    const bool ran = run(
        {{"the menu", [] { return menu() != nullptr; }, [] {}, 60},
         {"play classic",
          [] { return menu() != nullptr; },
          [] {
              menu()->onBtnClassic(nullptr, vm::touchphase::kEnded);
              menu()->enterBtnPlayGame(nullptr, vm::touchphase::kEnded);
          }},
         // 11 of the fade's 22 frames: the old and new screens blended.
         {"the fade's middle", [] { return vm::Director::getInstance()->isInTransition(); }, [&] { save(fadeShot); },
          10},
         {"the classic game", [] { return gEnv->comboLayer.get() && screenNode(); }, [&] { save(gameShot); }, 90},
         {"Escape", [] { return true; }, [] { pushEscape(); }},
         {"the pause dialog",
          [] { return childOf<MosaroPauseLayer>(gEnv->comboLayer.get()) != nullptr; },
          [&] {
              // Found under the combo layer, not under the scene, so the game has to be running
              // for this lookup to succeed.
              pauseSeen = childOf<MosaroPauseLayer>(gEnv->comboLayer.get());
              save(pauseShot);
          },
          30},
         {"Escape again", [] { return true; }, [] { pushEscape(); }, 2},
         {"resumed", [] { return childOf<MosaroPauseLayer>(gEnv->comboLayer.get()) == nullptr; }, [] {
              // The score and both stored values are set before the game-over layer opens, since
              // the next step waits for a rating prompt to appear on it.
              MosaroGameManager::TotalScore = 7000;
              vm::KeyValueStore::instance().setInt("rate", 0);
              vm::KeyValueStore::instance().setInt("rateshowcount", 1);
              dynamic_cast<IGameLayerHooks*>(gEnv->comboLayer.get())->showGameOverLayer();
          }},
         {"the rating prompt",
          [] {
              // Two lookups, because childOf does not search deeper: the game-over layer lies on
              // the combo layer, and the prompt on the game-over layer.
              MosaroOverLayer* over = childOf<MosaroOverLayer>(gEnv->comboLayer.get());
              return over && childOf<CommonSure>(over);
          },
          [&] { save(rateShot); },
          40},
         {"the picture taken", [] { return true; }, nullptr, 2}},
        1800);
    if (!ran) GTEST_SKIP() << "no window or drawing context on this machine";
    EXPECT_NE(pauseSeen, nullptr) << "Escape opened the pause dialog";
    // The fade is judged by the game's own brightness, capped at 60: a game at 100 asks for more
    // than 36, one at 40 for more than 24.
    const vm::DecodedImage fade = picture(fadeShot), game = picture(gameShot), pause = picture(pauseShot);
    const vm::DecodedImage rate = picture(rateShot);
    // Through black the middle frame would be near 0.
    EXPECT_GT(brightness(fade), 0.6 * std::min(brightness(game), 60.0)) << "the cross-fade's middle frame";
    EXPECT_LT(brightness(pause), brightness(game)) << "the game lies dimmed under its dialog";
    EXPECT_GT(brightness(rate), 10);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenPictures,
                         ::testing::Values(Shape{720, 1280, "phone"}, Shape{1280, 720, "landscape"}), printShape);

}  // namespace
