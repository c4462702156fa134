// Every screen and dialog of the game in a real window, as a player meets
// them: the menu with its controls help and a rule card, each mode's first
// game under its card, the game and its pause dialog, the game-over screen
// with and without the rating prompt, and the tutorial (by touch and by keys,
// both steps). Each picture is
// checked for what a fault would show (a blank or black window, a dialog
// not dimming its screen); with VELMORA_SCREENSHOT_DIR set they are kept
// there to be looked at. The window shapes and languages run here are the
// phone in English and landscape in Chinese; VELMORA_GALLERY_ALL=1 adds the
// tall phone, the tablet and the large landscape window in both languages.
// One launch per process: run one case at a time (ctest does).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/GameLayerHooks.h"
#include "core/MosaroGameManager.h"
#include "core/platform/MosaroGlobalPlatform.h"
#include "engine/anim/Armature.h"
#include "square/MosaroGameElement.h"
#include "engine/input/FocusNavigator.h"
#include "engine/input/InputKind.h"
#include "engine/scene/ChildOf.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/input/InputKind.h"
#include "engine/input/KeyboardDispatcher.h"
#include "engine/ui/Button.h"
#include "host/library/DesktopEntry.h"
#include "modes/MosaroRotateLayer.h"
#include "modes/SquareGameLayer.h"
#include "screens/CommonSure.h"
#include "screens/ControlsHelp.h"
#include "screens/ModeCard.h"
#include "screens/MosaroMainMenuLayer.h"
#include "screens/MosaroOverLayer.h"
#include "screens/MosaroPauseLayer.h"
#include "screens/StorePage.h"
#include "tests/engine/backend/DriverLeaks.h"
#include "tests/engine/backend/GraphicsDrivers.h"
#include "tests/render/PictureRun.h"
#include "tutorial/GuideLayer.h"
#include "tutorial/MosaroGuideManager.h"

namespace {

struct Window {
    int width, height;
    const char* lang;
    const char* name;
};

std::string printWindow(const testing::TestParamInfo<Window>& info) { return info.param.name; }

std::vector<Window> windows() {
    std::vector<Window> all = {{720, 1280, "en", "phone_en"}, {1280, 720, "zh", "landscape_zh"}};
    const char* every = std::getenv("VELMORA_GALLERY_ALL");
    if (every && std::string(every) == "1") {
        all.push_back({720, 1280, "zh", "phone_zh"});
        all.push_back({1280, 720, "en", "landscape_en"});
        for (const char* lang : {"en", "zh"}) {
            const std::string l = lang;
            all.push_back({1080, 2340, lang, l == "en" ? "tall_en" : "tall_zh"});
            all.push_back({768, 1024, lang, l == "en" ? "tablet_en" : "tablet_zh"});
            all.push_back({1920, 1080, lang, l == "en" ? "wide_en" : "wide_zh"});
        }
    }
    return all;
}

double brightness(const std::string& path) {
    const vm::DecodedImage img = picturerun::loadPicture(path);
    if (img.rgba.empty()) return -1;
    double sum = 0;
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4)
        sum += (img.rgba[i] * 3 + img.rgba[i + 1] * 6 + img.rgba[i + 2]) / 10.0;
    return sum / double(img.rgba.size() / 4);
}

using vm::childOf;

vm::Node* screenNode() {
    vm::Director* d = vm::Director::getInstance();
    vm::Scene* scene = d->getRunningScene();
    return scene && !scene->getChildren().empty() && !d->isInTransition() && !d->getNextScene()
               ? scene->getChildren().front()
               : nullptr;
}

MosaroMainMenuLayer* menu() { return dynamic_cast<MosaroMainMenuLayer*>(screenNode()); }
IGameLayerHooks* game() { return dynamic_cast<IGameLayerHooks*>(screenNode()); }

using picturerun::Step;

class ScreenGallery : public ::testing::TestWithParam<Window> {
protected:
    void SetUp() override {
        backendtest::preferHeadlessVideo();
        // A build with a store page, so that the rating prompt is there.
        screens::storepage::setAddress("https://store.velmora.test/app");
        dir_ = picturerun::makeTempDir("velmora-gallery");
        ASSERT_FALSE(dir_.empty());
        shotDir_ = picturerun::screenshotDir(dir_);
        vm::KeyValueStore::instance().open(dir_ + "/data");
        vm::KeyValueStore::instance().setInt("guide", 1);  // the tutorial comes from its button
        ASSERT_TRUE(vm::KeyValueStore::instance().flush());
        vm::KeyValueStore::instance().close();
    }
    void TearDown() override {
        if (!HasFailure()) std::filesystem::remove_all(dir_);
    }
    std::string shot(const std::string& name) { return shotDir_ + "/" + name + "-" + GetParam().name + ".png"; }
    Step take(const std::string& name, std::function<bool()> ready, int settle, bool dimmed = false) {
        return {name, std::move(ready),
                [this, name, dimmed] {
                    const std::string path = shot(name);
                    picturerun::save(path);
                    taken_.push_back({path, dimmed});
                },
                settle};
    }
    static Step act(const std::string& what, std::function<void()> fn, int settle = 0) {
        return {what, [] { return true; }, std::move(fn), settle};
    }

    // One mode from the menu: its first game under its rule card, the game,
    // its pause dialog.
    void playMode(std::vector<Step>& s, const std::string& name, std::function<void(MosaroMainMenuLayer*)> choose) {
        s.push_back({"menu before " + name, [] { return menu() != nullptr; },
                     [choose] {
                         choose(menu());
                         menu()->enterBtnPlayGame(nullptr, vm::touchphase::kEnded);
                     },
                     20});
        // Classic has no first-game card.
        s.push_back({"card-" + name, [] { return game() != nullptr; },
                     [this, name] {
                         if (!childOf<ModeCard>(screenNode())) return;
                         const std::string path = shot("card-" + name);
                         picturerun::save(path);
                         taken_.push_back({path, true});
                     },
                     40});
        s.push_back(act("dismiss the card " + name, [] {
            if (ModeCard* card = childOf<ModeCard>(screenNode())) card->dismiss();
        }));
        s.push_back(take("game-" + name, [] { return game() && !childOf<ModeCard>(screenNode()); }, 90));
        if (name == "rotate") {
            // Rotation armed: the arrows spin under the pieces.
            s.push_back(act("arm rotation", [] {
                if (auto* rotate = dynamic_cast<MosaroRotateLayer*>(screenNode())) {
                    rotate->bottleCount = 1;
                    rotate->useMoFaPing();
                }
            }));
            s.push_back(take("rotate-armed", [] { return true; }, 40));
        }
        // Classic's pause comes from the keys (Escape), with the focus ring.
        s.push_back(act("pause " + name, [name] {
            vm::input::setLastInputKind(name == "classic" ? vm::input::InputKind::Keyboard : vm::input::InputKind::Touch);
            pressNamed(screenNode(), "btnreplay");
        }));
        s.push_back(take("pause-" + name, [] { return childOf<MosaroPauseLayer>(screenNode()) != nullptr; }, 30, true));
        if (name == "classic") {
            // The ring on a round button: one step down from Play.
            s.push_back(act("focus a round button", [] {
                vm::Director::getInstance()->getFocusNavigator().move(vm::FocusNavigator::Direction::Down);
            }));
            s.push_back(take("pause-ring-round", [] { return true; }, 10, true));
            // Play again in a game with points asks first.
            s.push_back(act("restart a game with points", [] {
                if (auto* square = dynamic_cast<SquareGameLayer*>(screenNode())) square->score = 120;
                if (auto* pause = childOf<MosaroPauseLayer>(screenNode())) pause->onBtnRestart(nullptr, vm::touchphase::kEnded);
            }));
            s.push_back(take("restart-ask", [] { return childOf<CommonSure>(childOf<MosaroPauseLayer>(screenNode())) != nullptr; },
                             30, true));
            s.push_back(act("go on", [] {
                if (auto* sure = childOf<CommonSure>(childOf<MosaroPauseLayer>(screenNode())))
                    sure->onNo(nullptr, vm::touchphase::kEnded);
            }, 2));
        }
        s.push_back(act("resume " + name, [] {
            if (auto* pause = childOf<MosaroPauseLayer>(screenNode())) pause->onBtnClose(nullptr, vm::touchphase::kEnded);
            vm::input::setLastInputKind(vm::input::InputKind::Touch);
        }, 2));
        if (name == "classic") {
            // "No More Moves" over rows of the pink blocks it once drowned in
            // (the words only: the game then ends behind the next step's home).
            s.push_back(act("no more moves", [] {
                auto* square = dynamic_cast<SquareGameLayer*>(screenNode());
                if (!square || !square->praiseArmature) return;
                for (int r = 2; r < 8; ++r)
                    for (int c = 0; c < 10; ++c)
                        if (MosaroGameElement* cell = square->cellAt(r, c)) cell->setMyColor((r + c) % 3 == 0 ? 3 : 8);
                square->praiseArmature->setVisible(true);
                square->praiseArmature->getAnimation()->play(
                    MosaroGlobalPlatform::isZh() != 0 ? "wenzinomove_cn" : "wenzinomove_en", 0);
            }));
            s.push_back(take("nomove", [] { return true; }, 40));
        }
    }
    static void pressNamed(vm::Node* root, const std::string& name) {
        vm::Node* found = nullptr;
        std::function<void(vm::Node*)> walk = [&](vm::Node* n) {
            if (found) return;
            if (n->getName() == name && dynamic_cast<vm::Button*>(n)) found = n;
            for (vm::Node* c : n->getChildren()) walk(c);
        };
        if (root) walk(root);
        if (auto* b = dynamic_cast<vm::Button*>(found)) b->pressFromFocus();
    }
    static void home() { pressNamed(screenNode(), "btnprev"); }
    static void pressKey(int code) {
        vm::Director::getInstance()->getKeyboardDispatcher().keyPressed(code);
        vm::Director::getInstance()->getKeyboardDispatcher().keyReleased(code);
    }

    bool run(std::vector<Step> script, int frames) {
        return picturerun::run(std::move(script), {GetParam().width, GetParam().height, GetParam().lang, dir_ + "/data", frames});
    }

    std::string dir_, shotDir_;
    struct Taken {
        std::string path;
        bool dimmed;
    };
    std::vector<Taken> taken_;
};

TEST_P(ScreenGallery, EveryScreenAndDialog) {
    std::vector<Step> s;
    s.push_back(take("menu", [] { return menu() != nullptr; }, 150));
    s.push_back(act("controls help", [] {
        if (ControlsHelp* help = ControlsHelp::create(vm::input::InputKind::Keyboard)) menu()->addChild(help, 10000);
    }));
    s.push_back(take("controls", [] { return menu() && childOf<ControlsHelp>(menu()); }, 20, true));
    s.push_back(act("close the help", [] {
        if (ControlsHelp* help = childOf<ControlsHelp>(menu())) help->close();
    }, 2));
    for (auto [kind, name] : {std::pair{vm::input::InputKind::Gamepad, "controls-pad"}, std::pair{vm::input::InputKind::Touch, "controls-touch"}}) {
        s.push_back(act(std::string("open ") + name, [kind] {
            if (ControlsHelp* help = ControlsHelp::create(kind)) menu()->addChild(help, 10000);
        }));
        s.push_back(take(name, [] { return menu() && childOf<ControlsHelp>(menu()); }, 20, true));
        s.push_back(act(std::string("close ") + name, [] {
            if (ControlsHelp* help = childOf<ControlsHelp>(menu())) help->close();
        }, 2));
    }
    s.push_back(act("the menu's rule card", [] { menu()->onBtnModeHelp(nullptr, vm::touchphase::kEnded); }));
    s.push_back(take("card-menu", [] { return menu() && menu()->getModeCard(); }, 30, true));
    s.push_back(act("dismiss it", [] {
        if (menu()->getModeCard()) menu()->getModeCard()->dismiss();
    }, 2));
    playMode(s, "classic", [](MosaroMainMenuLayer* m) { m->onBtnClassic(nullptr, vm::touchphase::kEnded); });
    s.push_back(act("home from classic", [] { home(); }));
    playMode(s, "rotate", [](MosaroMainMenuLayer* m) { m->onBtnTime(nullptr, vm::touchphase::kEnded); });
    s.push_back(act("home from rotate", [] { home(); }));
    playMode(s, "bomb", [](MosaroMainMenuLayer* m) { m->onBtnBomb(nullptr, vm::touchphase::kEnded); });
    s.push_back(act("home from bomb", [] { home(); }));
    playMode(s, "hex", [](MosaroMainMenuLayer* m) { m->onBtnHex(nullptr, vm::touchphase::kEnded); });
    s.push_back(act("game over", [] {
        MosaroGameManager::TotalScore = 7000;
        MosaroGameManager::bNewRecord = true;  // a new best: the card keeps its mark
        vm::KeyValueStore::instance().setInt("rate", 0);
        vm::KeyValueStore::instance().setInt("rateshowcount", 1);
        game()->showGameOverLayer();
    }));
    s.push_back(take("rating", [] {
        MosaroOverLayer* over = childOf<MosaroOverLayer>(screenNode());
        return over && childOf<CommonSure>(over);
    }, 40, true));
    s.push_back(act("decline", [] {
        if (auto* sure = childOf<CommonSure>(childOf<MosaroOverLayer>(screenNode()))) sure->onNo(nullptr, vm::touchphase::kEnded);
    }));
    s.push_back(take("over", [] { return childOf<MosaroOverLayer>(screenNode()) != nullptr; }, 10));
    s.push_back(act("home from the game-over screen", [] {
        if (auto* over = childOf<MosaroOverLayer>(screenNode())) over->onBtnHome(nullptr, vm::touchphase::kEnded);
    }));
    s.push_back({"the tutorial", [] { return menu() != nullptr; }, [] { menu()->onBtnGuide(nullptr, vm::touchphase::kEnded); }, 20});
    s.push_back(take("tutorial", [] { return game() != nullptr; }, 90));
    // The same step told for the keys, then played with them: 2 lifts the
    // bar over the gap and Return drops it; the second step with both hands.
    s.push_back(act("keys in hand", [] { vm::input::setLastInputKind(vm::input::InputKind::Keyboard); }));
    s.push_back(take("tutorial-keys", [] { return true; }, 5));
    s.push_back(act("press 2", [] { pressKey(vm::keycode::digit(2)); }, 20));
    s.push_back(act("press Return", [] { pressKey(vm::keycode::kReturn); }));
    s.push_back(take("tutorial-step2-keys", [] {
        auto* square = dynamic_cast<SquareGameLayer*>(screenNode());
        auto* overlay = square ? dynamic_cast<GuideLayer*>(square->guideNode) : nullptr;
        return overlay && overlay->currentStep() == &MosaroGuideManager::getInstance()->steps()[1];
    }, 40));
    s.push_back(act("a finger again", [] { vm::input::setLastInputKind(vm::input::InputKind::Touch); }));
    s.push_back(take("tutorial-step2", [] { return true; }, 5));
    s.push_back(act("the picture taken", [] {}, 2));

    if (!run(s, 6000)) GTEST_SKIP() << "no window or drawing context on this machine";
    const double menuLight = brightness(shot("menu"));
    EXPECT_GT(menuLight, 30) << "the menu is drawn";
    for (const Taken& t : taken_) {
        const double light = brightness(t.path);
        EXPECT_GT(light, 5) << t.path << " is black";
        if (t.dimmed) {
            EXPECT_LT(light, menuLight) << t.path << ": the dialog dims its screen";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenGallery, ::testing::ValuesIn(windows()), printWindow);

}  // namespace
