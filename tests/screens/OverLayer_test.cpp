// The game-over screen: count-up, best of the ended game, buttons, the
// rating prompt and what its answers store.
#include <gtest/gtest.h>

#include "core/BuildSettings.h"
#include "core/GameRecorder.h"
#include "engine/input/KeyboardDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Text.h"
#include "screens/CommonSure.h"
#include "screens/MosaroMainMenuLayer.h"
#include "screens/MosaroOverLayer.h"
#include "tests/screens/ScreenFixture.h"

namespace {

using screentest::RecordingOwner;
using screentest::ScreenFixture;
// The tests that call a handler directly pass this phase with a null sender, so the handler acts
// as on a finished press without its button being looked up.
constexpr int kEnded = vm::touchphase::kEnded;

// A test opens the screen with openOver, steps frames until the state it wants is reached, then
// reads it back through label, prompt and stored. Those helpers work on the screen of the last
// openOver, so a test that loops over cases must reopen before it reads again.
class OverLayerTest : public ScreenFixture {
protected:
    // A game screen stand-in with the game-over screen on top, as a game layer opens it.
    MosaroOverLayer* openOver(int total, IDialogOwner* owner = nullptr, int kind = 0) {
        // The score is a global and the owner a setting, so both are in place before addChild puts
        // the screen into the running scene.
        MosaroGameManager::TotalScore = total;
        game_ = vm::Layer::create();
        scene_ = runInScene(game_);
        over_ = MosaroOverLayer::create();
        // Without an owner setOwner is not called at all, so the kind passed in has no effect.
        if (owner) over_->setOwner(owner, kind);
        game_->addChild(over_, 1000);
        return over_;
    }
    std::string label(const std::string& name) {
        auto* atlas = over_->getLayout()->findByName<vm::TextAtlas>(name);
        return atlas ? atlas->getString() : "<none>";
    }
    CommonSure* prompt() {
        // Looks at direct children only and returns the first dialog found; null is how the tests
        // see that no prompt is open.
        for (vm::Node* child : over_->getChildren())
            if (auto* sure = dynamic_cast<CommonSure*>(child)) return sure;
        return nullptr;
    }
    // Frames until the count-up is over and the rating check has run.
    void finishCountUp() { step(60); }
    // The default of -1 tells a key that was never written from one stored as 0.
    int stored(const std::string& key) { return vm::KeyValueStore::instance().getInt(key, -1); }

    // Plain pointers into the last scene opened; the next openOver replaces all three, so none may
    // be kept across it.
    vm::Layer* game_ = nullptr;
    vm::Scene* scene_ = nullptr;
    MosaroOverLayer* over_ = nullptr;
};

// The pair 449 and 450 pins the score at which the step changes from 6 to 9. A total of 7 with
// step 6 must show 6, then 7, and not run on to 12.
TEST_F(OverLayerTest, CountsUpFromZeroByTheStepOfTheFinalScoreAndStopsAtIt) {
    struct Case {
        int total;
        int step;
    };
    for (const Case c : {Case{449, 6}, Case{450, 9}, Case{1000, 20}, Case{7, 6}}) {
        openOver(c.total);
        EXPECT_EQ(over_->getCountStep(), c.step) << c.total;
        EXPECT_EQ(label("curscore"), "0");
        // Rebuilds the count independently, one step a frame, capped at the total. The slowest
        // case is 449: 74 steps of 6 reach 444 and the 75th is cut to 449, so 80 frames cover
        // every case and also show that the number then stands still.
        int expected = 0;
        for (int frame = 0; frame < 80; ++frame) {
            step();
            expected = std::min(expected + c.step, c.total);
            ASSERT_EQ(over_->getShownScore(), expected) << c.total << " frame " << frame;
        }
        EXPECT_EQ(label("curscore"), std::to_string(c.total));
    }
    // Counted over the whole test: four openings give four plays, so the sound plays once per
    // count-up and not once per frame.
    EXPECT_EQ(effectsPlayed("jiesuanshuzi.mp3"), 4);
}

// A watched game's screen shows the device's best for its mode where the
// watch plays on the player's store (the leaderboard's "watch"); a record
// watched in a store of its own (--watch, the page's ?watch=) shows no best
// line rather than a best of 0 that is no one's.
TEST_F(OverLayerTest, AWatchedGameShowsTheDevicesBestOrNoBestLine) {
    // The rows are all four pairs of the two flags. The best is hidden exactly when apart is set,
    // whatever watched says.
    struct Case {
        bool watched, apart;
        bool bestShown;
    };
    // Mode 0 together with owner kind 0 makes comboMaxScore the best that is read; the bests of
    // the other modes play no part here.
    MosaroGameManager::eCurGameMode = 0;
    MosaroGameManager::playerDataV2.comboMaxScore = 4321;
    RecordingOwner owner;
    // A watch's player has stopped by the time its game-over screen opens.
    for (const Case c : {Case{false, false, true}, Case{true, false, true}, Case{true, true, false},
                         Case{false, true, false}}) {
        gamerecord::setReplaying(c.watched);
        gamerecord::setWatchedApart(c.apart);
        openOver(1200, &owner, 0);
        finishCountUp();
        // The pack's layout has a title over the number; this one has the number only.
        vm::Node* best = over_->getLayout()->findByName("maxScore");
        ASSERT_NE(best, nullptr);
        EXPECT_EQ(best->isVisible(), c.bestShown) << "watched " << c.watched << " apart " << c.apart;
        if (c.bestShown) {
            EXPECT_EQ(label("maxScore"), "4321");
        }
        EXPECT_EQ(label("curscore"), "1200");
    }
    // Both flags are global and would otherwise change what later tests see.
    gamerecord::setReplaying(false);
    gamerecord::setWatchedApart(false);
}

TEST_F(OverLayerTest, AFinalScoreOfZeroShowsZeroAndNeverPrompts) {
    openOver(0);
    finishCountUp();
    EXPECT_EQ(label("curscore"), "0");
    EXPECT_EQ(prompt(), nullptr);
}

// showCount is put in the store as "rateshowcount" and picks the score that total has to beat.
struct RatingCase {
    int showCount;
    int total;
    bool prompts;
};

class RatingPromptTest : public OverLayerTest, public ::testing::WithParamInterface<RatingCase> {};

// The count is stored before the screen opens, and the prompt is looked for only after
// finishCountUp, because the rating check runs once the counting is over.
TEST_P(RatingPromptTest, PromptsByScoreAndTimesDeclined) {
    const RatingCase c = GetParam();
    vm::KeyValueStore::instance().setInt("rateshowcount", c.showCount);
    openOver(c.total);
    finishCountUp();
    EXPECT_EQ(prompt() != nullptr, c.prompts);
    if (c.prompts) {
        EXPECT_EQ(prompt()->getLocalZOrder(), 350);
    }
}

// Each limit is tried on both sides and must be exceeded, not just met: with a count of 1, 6000
// stays quiet and 6001 prompts. From a count of 4 even 50000 does not prompt.
INSTANTIATE_TEST_SUITE_P(Thresholds, RatingPromptTest,
                         ::testing::Values(RatingCase{1, 6001, true}, RatingCase{1, 6000, false},
                                           RatingCase{2, 8000, false}, RatingCase{2, 8001, true},
                                           RatingCase{3, 12000, false}, RatingCase{3, 12001, true},
                                           RatingCase{4, 50000, false}, RatingCase{9, 50000, false}));

// Needs a store in which "rateshowcount" is unset; 6001 then prompts just as it does with a stored
// count of 1.
TEST_F(OverLayerTest, WithoutAStoredCountTheFirstPromptNeedsMoreThanSixThousand) {
    openOver(6001);
    finishCountUp();
    EXPECT_NE(prompt(), nullptr);
}

// No store page in this build: the prompt never asks, however high the score.
TEST_F(OverLayerTest, WithoutAStorePageThePromptNeverAsks) {
    screens::storepage::setAddress("");
    // 13000 is over the highest limit among the rating cases, 12000, so the score cannot be what
    // holds the prompt back.
    openOver(13000);
    finishCountUp();
    EXPECT_EQ(prompt(), nullptr);
}

TEST_F(OverLayerTest, AcceptingStoresRateAndOpensTheStorePageOnce) {
    openOver(7000);
    finishCountUp();
    CommonSure* sure = prompt();
    ASSERT_NE(sure, nullptr);
    auto* text = sure->getLayout()->findByName<vm::Text>("textexp");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Congratulations! Enjoy Velmora ?");
    tapButton(sure->getLayout(), "btnyes");
    EXPECT_EQ(stored("rate"), 1);
    ASSERT_EQ(hostCallCount("openURL"), 1);
    EXPECT_EQ(hostCalls.back().args.at(0), std::string(screentest::kStorePage));
    // The answer has removed the dialog, so the pointers taken from it above must not be used from
    // here on.
    EXPECT_EQ(prompt(), nullptr);

    // 50000 beats every limit in the rating cases, so a missing prompt shows that the stored
    // answer outlasts the screen that asked.
    openOver(50000);  // never again
    finishCountUp();
    EXPECT_EQ(prompt(), nullptr);
}

// Declining adds one to the count, and going from 4 to 5 also sets "rate" to 1, the value that
// accepting stores.
TEST_F(OverLayerTest, DecliningRaisesTheCountAndSilencesAfterTheFourth) {
    struct Case {
        int countBefore;
        int rateAfter;
    };
    for (const Case c : {Case{1, 0}, Case{3, 0}, Case{4, 1}}) {
        vm::KeyValueStore::instance().setInt("rateshowcount", c.countBefore);
        vm::KeyValueStore::instance().setInt("rate", 0);
        // A score of 0 brings up no prompt of its own, so the handler is tested alone.
        openOver(0);
        over_->onRateNo(nullptr, kEnded);
        EXPECT_EQ(stored("rateshowcount"), c.countBefore + 1);
        EXPECT_EQ(stored("rate"), c.rateAfter);
    }
    // Through the dialog: "no" answers and the dialog goes away.
    vm::KeyValueStore::instance().setInt("rateshowcount", 1);
    // The last case above left "rate" at 1, which would keep the dialog from opening.
    vm::KeyValueStore::instance().setInt("rate", 0);
    openOver(6500);
    finishCountUp();
    ASSERT_NE(prompt(), nullptr);
    tapButton(prompt()->getLayout(), "btnno");
    EXPECT_EQ(stored("rateshowcount"), 2);
    EXPECT_EQ(stored("rate"), 0);
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_EQ(hostCallCount("openURL"), 0);
}

// Only kinds 0, 1, 3 and 4 restart their owner. With kind 2, or with no owner, the press still
// removes the screen.
TEST_F(OverLayerTest, PlayAgainRestartsTheOwnerOfAKnownKindAndRemovesTheScreen) {
    struct Case {
        bool withOwner;
        int kind;
        bool restarts;
    };
    for (const Case c : {Case{true, 0, true}, Case{true, 1, true}, Case{true, 3, true}, Case{true, 4, true},
                         Case{true, 2, false}, Case{false, 0, false}}) {
        RecordingOwner owner;
        openOver(100, c.withOwner ? &owner : nullptr, c.kind);
        over_->onBtnRestart(nullptr, kEnded);
        // Builds a list of one "restart" or of none, so a second restart or any other call to the
        // owner fails too.
        EXPECT_EQ(owner.calls, std::vector<std::string>(c.restarts ? 1 : 0, "restart")) << c.kind;
        EXPECT_EQ(game_->getChildrenCount(), 0u) << c.kind;
        EXPECT_TRUE(sceneUnchanged());
    }
}

TEST_F(OverLayerTest, HandlersIgnorePressesThatDidNotEnd) {
    RecordingOwner owner;
    openOver(100, &owner, 0);
    // Opening the screen may already have made calls or sounds; clearing them leaves only what the
    // presses cause.
    hostCalls.clear();
    audio().clearCalls();
    pressWithoutEnding<MosaroOverLayer>(over_, {
         std::mem_fn(&MosaroOverLayer::onBtnClose),
         std::mem_fn(&MosaroOverLayer::onBtnRestart),
         std::mem_fn(&MosaroOverLayer::onBtnShare),
         std::mem_fn(&MosaroOverLayer::onBtnRate),
         std::mem_fn(&MosaroOverLayer::onBtnLeaderboard),
         std::mem_fn(&MosaroOverLayer::onBtnHome),
         std::mem_fn(&MosaroOverLayer::onBtnCross),
         std::mem_fn(&MosaroOverLayer::onRateYes),
         std::mem_fn(&MosaroOverLayer::onRateNo),
    });
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_TRUE(hostCalls.empty());
    EXPECT_TRUE(audio().playedEffects().empty());
    // Still unset, so neither rating answer has written anything.
    EXPECT_EQ(stored("rate"), -1);
    EXPECT_EQ(over_->getParent(), game_);
    EXPECT_TRUE(sceneUnchanged());
}

TEST_F(OverLayerTest, StoreAndLeaderboardButtons) {
    openOver(100);
    struct Case {
        const char* button;
        const char* op;
        bool click;
    };
    for (const Case c : {Case{"btnplay", "showLeaderboards", true}, Case{"btnleaderboard", "showLeaderboards", false},
                         Case{"btnshare", "openURL", true}, Case{"btnrate", "openURL", false},
                         Case{"btn_cross", "openURL", false}}) {
        // Cleared for each button, since one screen serves all the cases and the checks count the
        // calls of a single tap.
        hostCalls.clear();
        audio().clearCalls();
        tapButton(over_->getLayout(), c.button);
        ASSERT_EQ(hostCalls.size(), 1u) << c.button;
        EXPECT_EQ(hostCalls[0].op, c.op) << c.button;
        if (hostCalls[0].op == "openURL") {
            EXPECT_EQ(hostCalls[0].args.at(0), std::string(screentest::kStorePage));
        }
        EXPECT_EQ(effectsPlayed("anniu.mp3"), c.click ? 1 : 0) << c.button;
    }
}

TEST_F(OverLayerTest, HomeAndTheBackKeysFadeToANewMenu) {
    // Key 0 stands for the home button, whose handler is called directly; the others go through
    // the keyboard dispatcher.
    for (int key : {0, vm::keycode::kBack, vm::keycode::kBackspace, vm::keycode::kReturn}) {
        openOver(100);
        if (key == 0) over_->onBtnHome(nullptr, kEnded);
        else vm::Director::getInstance()->getKeyboardDispatcher().keyReleased(key);
        step();
        EXPECT_TRUE(isFading()) << key;
        EXPECT_NE(screenOf<MosaroMainMenuLayer>(settledScene()), nullptr) << key;
    }
    // The counter-check: Tab must not leave the screen, so the keys above do not work merely
    // because any key would.
    openOver(100);
    vm::Director::getInstance()->getKeyboardDispatcher().keyReleased(vm::keycode::kTab);
    EXPECT_TRUE(sceneUnchanged());
}

TEST_F(OverLayerTest, ClaimsEveryTouchSoTheGameBelowGetsNone) {
    int below = 0;
    openOver(100);
    vm::TouchListener* listener = vm::TouchListener::create();
    // The comma expression counts the touch and then returns true, so this listener would claim
    // any touch that got past the screen above.
    listener->onTouchBegan = [&below](vm::Touch*, vm::TouchEvent*) { return ++below, true; };
    vm::Director::getInstance()->getTouchDispatcher().addListener(listener, game_);
    tap({360, 640});
    EXPECT_EQ(below, 0);
}

struct BestCase {
    int kind;
    int mode;
    bool bombLayer;
    int best;
};

// Sets five different bests, one per field, so the number on the label tells which field was read.
// The label is checked without stepping, so it must be right as soon as the screen is open.
class EndedGameBestTest : public OverLayerTest, public ::testing::WithParamInterface<BestCase> {};

TEST_P(EndedGameBestTest, BestLabelShowsTheBestOfTheGameThatEnded) {
    const BestCase c = GetParam();
    MosaroGameManager::playerDataV2.comboMaxScore = 100;
    MosaroGameManager::playerData.gameMaxScore = 200;
    MosaroGameManager::playerData.bombMaxScore = 300;
    MosaroGameManager::playerDataV2.hexMaxScore = 400;
    MosaroGameManager::playerDataV2.timeMaxScore = 500;
    MosaroGameManager::eCurGameMode = c.mode;
    MosaroGameManager::bBombLayer = c.bombLayer;
    RecordingOwner owner;
    openOver(10, &owner, c.kind);
    EXPECT_EQ(label("maxScore"), std::to_string(c.best));
}

// Kind 0 needs the mode as well: mode 0 gives 100 and mode 3 gives 500. For kind 2 the bomb flag
// alone turns 200 into 300.
INSTANTIATE_TEST_SUITE_P(
    ByOwner, EndedGameBestTest,
    ::testing::Values(BestCase{0, 0, false, 100},  // classic
                      BestCase{0, 3, false, 500},  // the classic screen's game after the tutorial
                      BestCase{1, 1, false, 200},  // rotate
                      BestCase{3, 3, true, 300},   // bomb
                      BestCase{4, 4, false, 400},  // hex
                      BestCase{2, 0, true, 300},   // unknown kind: by the bomb flag
                      BestCase{2, 0, false, 200}));

}  // namespace
