// The main menu's buttons: play by mode, mode choice, tutorial, the settings
// panel and its opacity guards, consent; every handler acts on a finished
// press only.
#include <gtest/gtest.h>

#include "core/BuildSettings.h"
#include "core/GlobalEnv.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/ImageView.h"
#include "modes/MosaroComboLayer.h"
#include "screens/MosaroMainMenuLayer.h"
#include "tests/screens/ScreenFixture.h"

namespace {

using screentest::ScreenFixture;
// Opens the main menu in a scene and calls its handlers directly, then reads back what they
// changed: the static game state, the stored keys, the host calls, the sounds played and the
// running scene. Mode buttons change only the current mode; the play button is what stores it and
// starts the fade to the game. The settings panel has to be fully out before its buttons act, so
// tests that need them call openPanelFully() first. The last test sends real taps, to show that
// the layout is wired to the handlers.
constexpr int kEnded = vm::touchphase::kEnded;

class MainMenuTest : public ScreenFixture {
protected:
    MosaroMainMenuLayer* openMenu() {
        menu_ = MosaroMainMenuLayer::create();
        scene_ = runInScene(menu_);
        return menu_;
    }
    vm::Button* button(const std::string& name) { return menu_->getLayout()->findByName<vm::Button>(name); }
    // The default of -1 stands for a key never written, since the values these tests expect in the
    // store are 0 or more.
    int stored(const std::string& key) { return vm::KeyValueStore::instance().getInt(key, -1); }
    // Needs a menu from openMenu() with its panel hidden, because the same button also closes the
    // panel. The 13 steps let the slide finish; stopping earlier would leave the panel's buttons
    // ignoring presses.
    void openPanelFully() {
        menu_->onBtnHide(nullptr, kEnded);
        step(13);
    }

    // Both are plain pointers to what openMenu() made last. Once a play press has settled into the
    // game scene the menu is gone, so menu_ must not be used after that.
    MosaroMainMenuLayer* menu_ = nullptr;
    vm::Scene* scene_ = nullptr;
};

TEST_F(MainMenuTest, BuildsFromItsLayoutAndKnowsItselfAsTheLiveMenu) {
    openMenu();
    ASSERT_NE(menu_->getLayout(), nullptr);
    EXPECT_EQ(MosaroGameManager::pMainMenuLayer.get(), menu_);
    EXPECT_FALSE(menu_->isPanelShown());
    ASSERT_FALSE(hostCalls.empty());
    EXPECT_EQ(hostCalls.back().op, "playAd");
    EXPECT_EQ(hostCalls.back().args.at(0), "true");
    // Anchors: "middle" sits at the centre, 20 below; "bottom_right" at (w, 50) on a 1280 canvas.
    EXPECT_EQ(menu_->getLayout()->findByName("middle")->getPosition(), vm::Vec2(360, 620));
    EXPECT_EQ(menu_->getLayout()->findByName("bottom_right")->getPosition(), vm::Vec2(720, 50));
}

TEST_F(MainMenuTest, ItsTransparentFillDoesNotHideWhatIsOnIt) {
    openMenu();
    vm::Button* play = button("btnplay");
    // If the menu's own transparency passed down to its children, this would read less than 255
    // and the button would fade with the fill.
    EXPECT_EQ(play->getDisplayedOpacity(), 255);
    EXPECT_EQ(play->getDisplayedColor(), vm::Color3B::white());
    // ... and the fill itself is not drawn over the canvas.
    step();
    // Each quad carries the node that drew it, so comparing it with the menu's address finds the
    // fill itself.
    for (const auto& quad : renderer().lastFrame()) EXPECT_NE(quad.source, static_cast<const void*>(menu_));
}

TEST_F(MainMenuTest, LeavingTheMenuForgetsItAsTheLiveMenu) {
    openMenu();
    runInScene(nullptr);
    step();
    EXPECT_EQ(MosaroGameManager::pMainMenuLayer.get(), nullptr);
}

// One press of play: the mode, whether it clicks, and the bomb flag before and after. Modes 0 and
// 1 clear the flag and mode 3 sets it, so each starts from the opposite value to make the change
// visible. Modes 2 and 4 leave it alone; mode 4 runs with both values, to tell leaving it from
// setting it.
struct PlayCase {
    int mode;
    bool clickSound;
    bool bombBefore;
    bool bombAfter;
};

class MainMenuPlayTest : public MainMenuTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(MainMenuPlayTest, PlayStoresTheModeAndOpensItsScreenThroughTheFade) {
    const PlayCase c = GetParam();
    MosaroGameManager::eCurGameMode = c.mode;
    MosaroGameManager::bBombLayer = c.bombBefore;
    openMenu();
    audio().clearCalls();
    menu_->enterBtnPlayGame(nullptr, kEnded);

    // The mode is stored even for mode 2, which opens no screen.
    EXPECT_EQ(stored("curGameMode"), c.mode);
    EXPECT_EQ(MosaroGameManager::bBombLayer, c.bombAfter);
    EXPECT_EQ(effectsPlayed("anniu.mp3"), c.clickSound ? 1 : 0);
    if (c.mode != 2) {
        step();
        EXPECT_TRUE(isFading());
        // The fade has to run out first: until then the running scene is the transition and the
        // old menu may still be alive.
        vm::Scene* game = settledScene();
        ASSERT_NE(game, scene_);
        ASSERT_EQ(game->getChildrenCount(), 1u);
        // The mode's own game screen, found through its live-layer slot.
        const vm::Node* live = c.mode == 0   ? gEnv->comboLayer.node()
                               : c.mode == 1 ? gEnv->rotateLayer.node()
                               : c.mode == 3 ? gEnv->bombLayer.node()
                                             : gEnv->hexLayer.node();
        EXPECT_EQ(game->getChildren().front(), live);
        EXPECT_EQ(MosaroGameManager::pMainMenuLayer.get(), nullptr);  // the old menu is gone
    } else {
        EXPECT_TRUE(sceneUnchanged());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, MainMenuPlayTest,
                         ::testing::Values(PlayCase{0, true, true, false}, PlayCase{1, true, true, false},
                                           PlayCase{3, true, false, true}, PlayCase{4, false, true, true},
                                           PlayCase{4, false, false, false}, PlayCase{2, false, true, true}));

TEST_F(MainMenuTest, EveryHandlerIgnoresPressesThatDidNotEnd) {
    // Consent applies and the panel is fully out, so no other guard could explain an ignored
    // press; only the touch phase is left.
    MosaroGameManager::bInEEA = true;
    openMenu();
    openPanelFully();
    // Opening the menu and its panel makes calls of its own, so the logs are emptied to leave only
    // what the presses cause.
    audio().clearCalls();
    hostCalls.clear();
    pressWithoutEnding<MosaroMainMenuLayer>(menu_, {
        std::mem_fn(&MosaroMainMenuLayer::onBtnClassic),
        std::mem_fn(&MosaroMainMenuLayer::onBtnTime),
        std::mem_fn(&MosaroMainMenuLayer::onBtnBomb),
        std::mem_fn(&MosaroMainMenuLayer::onBtnHex),
        std::mem_fn(&MosaroMainMenuLayer::enterBtnPlayGame),
        std::mem_fn(&MosaroMainMenuLayer::onBtnGuide),
        std::mem_fn(&MosaroMainMenuLayer::onBtnSound),
        std::mem_fn(&MosaroMainMenuLayer::onBtnMusic),
        std::mem_fn(&MosaroMainMenuLayer::onBtnLeaderBoard),
        std::mem_fn(&MosaroMainMenuLayer::onBtnChengjiu),
        std::mem_fn(&MosaroMainMenuLayer::onBtnHide),
        std::mem_fn(&MosaroMainMenuLayer::onBtnChangeConsent),
    });

    EXPECT_EQ(MosaroGameManager::eCurGameMode, 0);
    EXPECT_TRUE(MosaroGameManager::SoundOn);
    EXPECT_TRUE(MosaroGameManager::MusicOn);
    EXPECT_TRUE(menu_->isPanelShown());
    EXPECT_EQ(stored("curGameMode"), -1);
    EXPECT_EQ(stored("guide"), -1);
    EXPECT_TRUE(audio().playedEffects().empty());
    EXPECT_TRUE(hostCalls.empty());
    EXPECT_TRUE(sceneUnchanged());
}

TEST_F(MainMenuTest, ChoosingAModeHighlightsItsButtonAndTipWithoutStoringIt) {
    // Starting from a mode other than the one chosen later shows both halves of the change: the
    // old button loses its highlight and the new one gains it.
    MosaroGameManager::eCurGameMode = 4;
    openMenu();
    EXPECT_EQ(button("btn_hexmode")->getNormalImage(), "KS_mosbutton04c.png");
    EXPECT_EQ(button("btn_classic")->getNormalImage(), "KS_mosbutton01.png");

    menu_->onBtnBomb(nullptr, kEnded);
    EXPECT_EQ(MosaroGameManager::eCurGameMode, 3);
    EXPECT_EQ(stored("curGameMode"), -1);
    EXPECT_EQ(effectsPlayed("anniu.mp3"), 1);
    // The chosen button swaps its two pictures: the one ending in c becomes the normal picture and
    // the plain one the pressed picture. The other buttons have them the other way round.
    EXPECT_EQ(button("btn_bomb")->getNormalImage(), "KS_mosbutton03c.png");
    EXPECT_EQ(button("btn_bomb")->getPressedImage(), "KS_mosbutton03.png");
    EXPECT_EQ(button("btn_hexmode")->getNormalImage(), "KS_mosbutton04.png");
    EXPECT_EQ(button("btn_hexmode")->getPressedImage(), "KS_mosbutton04c.png");
    // The tip fades in, holds for a second and fades out again.
    auto* tip = menu_->getLayout()->findByName<vm::ImageView>("text_tips");
    EXPECT_TRUE(tip->isVisible());
    stepSeconds(0.16f);
    EXPECT_EQ(tip->getOpacity(), 255);
    stepSeconds(1.0f + 0.16f);
    EXPECT_EQ(tip->getOpacity(), 0);
    EXPECT_TRUE(sceneUnchanged());
}

TEST_F(MainMenuTest, ModeTwoKeepsTheLayoutImagesButStillShowsTheTip) {
    // No button belongs to mode 2, so no pictures are assigned and the names stay empty.
    MosaroGameManager::eCurGameMode = 2;
    openMenu();
    for (const char* name : {"btn_classic", "btn_time", "btn_bomb", "btn_hexmode"})
        EXPECT_EQ(button(name)->getNormalImage(), "") << name;
    EXPECT_TRUE(menu_->getLayout()->findByName("text_tips")->isVisible());
}

TEST_F(MainMenuTest, TutorialButtonStoresThePendingGuideAndRunsUnderModeThree) {
    // Starts as true so that the check below proves the tutorial clears it. Playing mode 3 from
    // the menu sets the flag instead, so mode 3 alone does not tell the two apart.
    MosaroGameManager::bBombLayer = true;
    openMenu();
    menu_->onBtnGuide(nullptr, kEnded);
    EXPECT_EQ(stored("guide"), 0);
    EXPECT_EQ(MosaroGameManager::eCurGameMode, 3);
    EXPECT_FALSE(MosaroGameManager::bBombLayer);
    EXPECT_EQ(effectsPlayed("anniu.mp3"), 1);
    step();
    EXPECT_TRUE(isFading());
    EXPECT_NE(screenOf<MosaroComboLayer>(settledScene()), nullptr);
}

TEST_F(MainMenuTest, PanelButtonsIgnorePressesWhileThePanelIsHiddenOrMoving) {
    openMenu();
    // These calls skip hit testing, so it is the handlers themselves that must refuse while the
    // panel is hidden.
    menu_->onBtnSound(nullptr, kEnded);
    menu_->onBtnMusic(nullptr, kEnded);
    menu_->onBtnLeaderBoard(nullptr, kEnded);
    EXPECT_TRUE(MosaroGameManager::SoundOn);
    EXPECT_TRUE(MosaroGameManager::MusicOn);
    EXPECT_EQ(hostCallCount("showLeaderboards"), 0);

    menu_->onBtnHide(nullptr, kEnded);
    EXPECT_TRUE(menu_->isPanelShown());
    step(4);  // halfway out
    // isPanelShown() turns true as soon as the slide starts, not when it ends. A second press that
    // got through here would turn it back to false and start "sethide".
    menu_->onBtnHide(nullptr, kEnded);
    EXPECT_TRUE(menu_->isPanelShown());
    EXPECT_TRUE(vm::LayoutActions::instance().isPlaying("login.json", "setshow"));
    menu_->onBtnSound(nullptr, kEnded);
    EXPECT_TRUE(MosaroGameManager::SoundOn);
    EXPECT_EQ(stored("soundeffect"), -1);

    // With the 4 steps above this makes 13, the same count as openPanelFully().
    step(9);  // fully out
    menu_->onBtnLeaderBoard(nullptr, kEnded);
    EXPECT_EQ(hostCallCount("showLeaderboards"), 1);
    menu_->onBtnHide(nullptr, kEnded);
    EXPECT_FALSE(menu_->isPanelShown());
    EXPECT_TRUE(vm::LayoutActions::instance().isPlaying("login.json", "sethide"));
    step(4);  // halfway back: a press starts nothing
    menu_->onBtnHide(nullptr, kEnded);
    EXPECT_FALSE(menu_->isPanelShown());
}

TEST_F(MainMenuTest, RateButtonOpensTheStorePageAtAnyOpacity) {
    openMenu();
    // The panel was never opened, so unlike the leaderboard button this one has no opacity guard.
    menu_->onBtnChengjiu(nullptr, kEnded);
    ASSERT_EQ(hostCallCount("openURL"), 1);
    EXPECT_EQ(hostCalls.back().args.at(0), std::string(screentest::kStorePage));
}

// The build's own address is a placeholder under the reserved "example"
// domain: no store page, and nothing is opened (PackScreensTest: nor shown).
TEST_F(MainMenuTest, WithoutAStorePageTheRateButtonOpensNothing) {
    screens::storepage::setAddress("");
    ASSERT_FALSE(screens::storepage::available());
    openMenu();
    menu_->onBtnChengjiu(nullptr, kEnded);
    EXPECT_EQ(hostCallCount("openURL"), 0);
}

// A page counts when it has an http or https scheme in either case, a host, and a host whose last
// label is not "example". Case and port do not matter: "EXAMPLE" and "shop.example:8080" are both
// refused. The label must match as a whole, so "notexample.com" passes.
TEST(StorePage, OnlyAnAddressAPlayerCouldOpenCounts) {
    const struct {
        const char* address;
        bool real;
    } cases[] = {
        {"https://velmora.example/store", false}, {"https://EXAMPLE/x", false},   {"http://shop.example:8080/", false},
        {"", false},                              {"velmora.app/store", false},    {"ftp://store.velmora.app", false},
        {"https://", false},                      {"https://play.velmora.app/details?id=1", true},
        {"HTTP://store.velmora.test/app", true},  {"https://notexample.com/x", true},
    };
    for (const auto& c : cases) EXPECT_EQ(screens::storepage::isRealPage(c.address), c.real) << c.address;
}

TEST_F(MainMenuTest, SoundAndMusicButtonsSwitchStoreAndFlush) {
    openMenu();
    // Without this both presses would be ignored and the switches would stay on.
    openPanelFully();
    menu_->onBtnSound(nullptr, kEnded);
    menu_->onBtnMusic(nullptr, kEnded);
    EXPECT_FALSE(MosaroGameManager::SoundOn);
    EXPECT_FALSE(MosaroGameManager::MusicOn);
    EXPECT_EQ(audio().effectsVolume(), 0.0f);
    EXPECT_EQ(button("btnsound")->getNormalImage(), "KS_button04close.png");
    EXPECT_EQ(button("btnmusic")->getNormalImage(), "KS_button03close.png");
    // Flushed: a store opened afresh on the same folder reads them.
    vm::KeyValueStore::instance().open(dataDir());
    EXPECT_EQ(stored("soundeffect"), 0);
    EXPECT_EQ(stored("soundmusic"), 0);

    // A second press switches back, so both directions of each toggle are covered.
    menu_->onBtnSound(nullptr, kEnded);
    menu_->onBtnMusic(nullptr, kEnded);
    EXPECT_TRUE(MosaroGameManager::SoundOn && MosaroGameManager::MusicOn);
    EXPECT_EQ(audio().effectsVolume(), 1.0f);
    EXPECT_EQ(stored("soundeffect"), 1);
    EXPECT_EQ(stored("soundmusic"), 1);
    EXPECT_EQ(button("btnsound")->getNormalImage(), "KS_button04.png");
}

TEST_F(MainMenuTest, ConsentButtonShowsOnlyWhereConsentApplies) {
    openMenu();
    vm::Button* consent = menu_->getConsentButton();
    ASSERT_NE(consent, nullptr);
    EXPECT_FALSE(consent->isVisible());
    // Called directly although the button is hidden: the handler checks for itself that consent
    // applies.
    menu_->onBtnChangeConsent(nullptr, kEnded);
    EXPECT_EQ(hostCallCount("changeConsentState"), 0);

    // The menu already on screen must show the button at once, without being rebuilt.
    MosaroGameManager::showChangeConsentButton();  // the host's consent event
    EXPECT_TRUE(consent->isVisible());
    menu_->onBtnChangeConsent(nullptr, kEnded);
    EXPECT_EQ(hostCallCount("changeConsentState"), 1);

    openMenu();  // a later menu reads the flag itself
    EXPECT_TRUE(menu_->getConsentButton()->isVisible());
}

// The only test here that goes through touch input, so it would catch a button that is covered,
// misplaced or tied to no handler.
TEST_F(MainMenuTest, RealTapsReachTheButtons) {
    openMenu();
    tapButton(menu_->getLayout(), "btn_time");
    EXPECT_EQ(MosaroGameManager::eCurGameMode, 1);
    tapButton(menu_->getLayout(), "btnset");
    EXPECT_TRUE(menu_->isPanelShown());
}

}  // namespace
