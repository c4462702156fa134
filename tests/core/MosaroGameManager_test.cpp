// The game manager: switches read from the store, sounds and music through
// the audio engine, best scores that only grow and are reported to the right
// leaderboard, the advert cadence, and the routing of the host's events.
#include <gtest/gtest.h>

#include "core/BuildSettings.h"
#include "core/GameLayerHooks.h"
#include "engine/audio/NullAudio.h"
#include "engine/store/KeyValueStore.h"
#include "tests/core/CoreFixture.h"
#include "tests/core/StandInGameLayer.h"

namespace {

using coretest::Slot;
using coretest::SlottedStandIn;

class GameManagerTest : public coretest::CoreTest {};

// ---- switches ----

struct SwitchCase {
    // Also decides which of the two switches the test reads back.
    const char* key;
    bool stored;  // false: the key is absent
    int value;
    bool on;
};

class SwitchRead : public GameManagerTest, public ::testing::WithParamInterface<SwitchCase> {};

// A missing key means on, so a first launch has sound and music. Of the stored values only 1 means
// on; 0, 2 and -1 all mean off.
TEST_P(SwitchRead, OnExactlyWhenTheStoredValueIsOne) {
    const SwitchCase& c = GetParam();
    if (c.stored) vm::KeyValueStore::instance().setInt(c.key, c.value);
    // Both switches start at the opposite of the expected value, so an initGame that left them
    // alone would fail.
    MosaroGameManager::SoundOn = MosaroGameManager::MusicOn = !c.on;
    MosaroGameManager::getInstance()->initGame();
    bool actual = std::string(c.key) == "soundeffect" ? MosaroGameManager::SoundOn : MosaroGameManager::MusicOn;
    EXPECT_EQ(actual, c.on);
}

INSTANTIATE_TEST_SUITE_P(Keys, SwitchRead,
                         ::testing::Values(SwitchCase{"soundeffect", false, 0, true},
                                           SwitchCase{"soundeffect", true, 1, true},
                                           SwitchCase{"soundeffect", true, 0, false},
                                           SwitchCase{"soundeffect", true, 2, false},
                                           SwitchCase{"soundmusic", false, 0, true},
                                           SwitchCase{"soundmusic", true, 1, true},
                                           SwitchCase{"soundmusic", true, 0, false},
                                           SwitchCase{"soundmusic", true, -1, false}));

// ---- sound and music ----

TEST_F(GameManagerTest, SoundEffectsPlayOnlyWhileSoundIsOn) {
    vm::NullAudio* audio = vm::activeNullAudio();
    ASSERT_NE(audio, nullptr);
    MosaroGameManager::playSoundEffect("anniu.mp3");
    MosaroGameManager::SoundOn = false;
    MosaroGameManager::playSoundEffect("gameover.mp3");
    // Comparing the whole list proves both halves: the first effect was played and the second,
    // asked for with sound off, never reached the engine.
    EXPECT_EQ(audio->playedEffects(), std::vector<std::string>{"anniu.mp3"});
}

TEST_F(GameManagerTest, MusicIsStoppedThenStartedAtHalfVolume) {
    vm::NullAudio* audio = vm::activeNullAudio();
    ASSERT_NE(audio, nullptr);
    MosaroGameManager::playMusic("first.mp3", true);
    // Forgets the calls of the first track, so the first entry below belongs to the change of
    // track.
    audio->clearCalls();
    MosaroGameManager::playMusic("beijyinyinxiao.mp3", true);

    std::vector<std::string> ops;
    for (const auto& c : audio->calls()) ops.push_back(c.op);
    ASSERT_GE(ops.size(), 2u);
    // Only the first call is pinned down. The rest is checked by its result: the new track is
    // current, plays, and has a volume of 0.5.
    EXPECT_EQ(ops.front(), "stopMusic");
    EXPECT_EQ(audio->currentMusic(), "beijyinyinxiao.mp3");
    EXPECT_FLOAT_EQ(audio->backgroundMusicVolume(), 0.5f);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

// With music off the track is still handed to the engine and then held. That is why a plain resume
// is enough to make it heard later, with no second playMusic.
TEST_F(GameManagerTest, MusicSwitchedOffStaysPausedAtItsStartUntilResumed) {
    vm::NullAudio* audio = vm::activeNullAudio();
    ASSERT_NE(audio, nullptr);
    MosaroGameManager::MusicOn = false;
    MosaroGameManager::playMusic("beijyinyinxiao.mp3", true);
    EXPECT_EQ(audio->currentMusic(), "beijyinyinxiao.mp3");
    EXPECT_TRUE(audio->musicPaused());
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    audio->resumeBackgroundMusic();  // what switching music on does
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

// ---- best scores ----

struct BestCase {
    const char* name;
    void (*setter)(int);
    // Returns a reference, so one function serves to set the starting best and to read the result.
    int32_t& (*best)();
    const char* leaderboard;
};

// The field names don't follow the modes: the classic best is comboMaxScore in the second record,
// the rotate best is gameMaxScore in the first, and the best after the tutorial is timeMaxScore.
// Go through these functions rather than guess from a name.
int32_t& classicBest() { return MosaroGameManager::playerDataV2.comboMaxScore; }
int32_t& rotateBest() { return MosaroGameManager::playerData.gameMaxScore; }
int32_t& bombBest() { return MosaroGameManager::playerData.bombMaxScore; }
int32_t& afterTutorialBest() { return MosaroGameManager::playerDataV2.timeMaxScore; }
int32_t& hexBest() { return MosaroGameManager::playerDataV2.hexMaxScore; }

// One row per setter, and BestScore runs each of its tests on every row. A new best needs a row
// here, which also adds it to the check that setters leave each other's bests alone.
const BestCase kBestCases[] = {
    {"Classic", &MosaroGameManager::setComboMaxScore, &classicBest, settings::classicLeaderboardId},
    {"Rotate", &MosaroGameManager::setGameMaxScore, &rotateBest, settings::rotateLeaderboardId},
    {"Bomb", &MosaroGameManager::setBombGameMaxScore, &bombBest, settings::bombLeaderboardId},
    {"AfterTutorial", &MosaroGameManager::setTimeGameMaxScore, &afterTutorialBest, settings::rotateLeaderboardId},
    {"Hex", &MosaroGameManager::setHexGameMaxScore, &hexBest, settings::hexLeaderboardId},
};

// Each test drives one setter through the table row, then checks memory, the store and the
// reported scores.
class BestScore : public GameManagerTest, public ::testing::WithParamInterface<BestCase> {
protected:
    // The best as the store holds it after the last save.
    int32_t storedBest() {
        SPlayerData stored1;
        SPlayerDataV2 stored2;
        decodeRecord(vm::KeyValueStore::instance().getData("data"), stored1);
        decodeRecord(vm::KeyValueStore::instance().getData("playerdatav2"), stored2);
        // The accessors read the manager's static records, so the decoded copies are put there for
        // one read and the live ones restored straight after. This way the table's accessor picks
        // the right field in the stored data too.
        SPlayerData mem1 = MosaroGameManager::playerData;
        SPlayerDataV2 mem2 = MosaroGameManager::playerDataV2;
        MosaroGameManager::playerData = stored1;
        MosaroGameManager::playerDataV2 = stored2;
        int32_t value = GetParam().best();
        MosaroGameManager::playerData = mem1;
        MosaroGameManager::playerDataV2 = mem2;
        return value;
    }
};

// Covers the boundary and the value below it: with a best of 500, neither 500 nor 499 may replace
// it, be reported or cause a save.
TEST_P(BestScore, EqualScoreChangesNothing) {
    const BestCase& c = GetParam();
    c.best() = 500;
    c.setter(500);
    c.setter(499);
    EXPECT_EQ(c.best(), 500);
    EXPECT_TRUE(callsOf("reportScore").empty());
    EXPECT_TRUE(vm::KeyValueStore::instance().getData("data").empty());  // nothing saved
}

TEST_P(BestScore, OnePointMoreIsStoredSavedAndReported) {
    const BestCase& c = GetParam();
    c.best() = 500;
    c.setter(501);
    EXPECT_EQ(c.best(), 501);
    // Read back from the store, as a new best must survive the process and not just change in
    // memory.
    EXPECT_EQ(storedBest(), 501);
    auto reports = callsOf("reportScore");
    // Exactly one report, carrying the leaderboard's id first and the score as text second.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].args, (std::vector<std::string>{c.leaderboard, "501"}));
}

TEST_P(BestScore, ChangesOnlyItsOwnBest) {
    const BestCase& c = GetParam();
    c.setter(1234);
    int nonZero = 0;
    // Relies on the fixture having cleared the records. Each comparison adds 0 or 1, so the sum
    // counts the bests that are set; a setter writing to two fields would give 2.
    for (const BestCase& other : kBestCases) nonZero += other.best() != 0;
    EXPECT_EQ(nonZero, 1);
    EXPECT_EQ(c.best(), 1234);
}

INSTANTIATE_TEST_SUITE_P(Setters, BestScore, ::testing::ValuesIn(kBestCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The lower score, 200, comes second and is still reported, because it is measured against its own
// best of 0 and not against the 300 of the rotate game.
TEST_F(GameManagerTest, RotateAndAfterTutorialShareALeaderboardButNotABest) {
    MosaroGameManager::setGameMaxScore(300);
    MosaroGameManager::setTimeGameMaxScore(200);
    EXPECT_EQ(rotateBest(), 300);
    EXPECT_EQ(afterTutorialBest(), 200);
    auto reports = callsOf("reportScore");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].args[0], reports[1].args[0]);
}

// ---- full-screen adverts ----

TEST_F(GameManagerTest, TwoScreensWithoutAnAdvertBetweenRequestOnce) {
    // The first call sets PreparedFullAd and asks the host; the second finds the flag set and asks
    // for nothing.
    MosaroGameManager::getInstance()->prepareFullAd();
    MosaroGameManager::getInstance()->prepareFullAd();
    EXPECT_EQ(callsOf("prepareFullAd").size(), 1u);
    EXPECT_TRUE(MosaroGameManager::PreparedFullAd);
}

TEST_F(GameManagerTest, PlayingAPreparedAdvertShowsItAndStartsAfresh) {
    MosaroGameManager* manager = MosaroGameManager::getInstance();
    manager->prepareFullAd();
    // Set by hand, since the fixture starts it at false and no advert arrives in the test. Showing
    // the advert needs the request as well as this flag.
    MosaroGameManager::bReceiveInterstitialAds = true;
    manager->playFullAd();
    EXPECT_EQ(callsOf("showFullAd").size(), 1u);
    // Showing uses up the request: both flags drop and the count is 0, which is what lets the next
    // prepareFullAd reach the host again.
    EXPECT_FALSE(MosaroGameManager::PreparedFullAd);
    EXPECT_EQ(MosaroGameManager::PlayFullAdCount, 0);
    EXPECT_FALSE(MosaroGameManager::bReceiveInterstitialAds);

    manager->prepareFullAd();  // the next game screen asks again
    EXPECT_EQ(callsOf("prepareFullAd").size(), 2u);
}

TEST_F(GameManagerTest, PlayingWithoutARequestShowsNothingAndCounts) {
    MosaroGameManager::getInstance()->playFullAd();
    EXPECT_TRUE(callsOf("showFullAd").empty());
    // Unlike a shown advert, which leaves the count at 0, a call that had nothing to show raises
    // it by one.
    EXPECT_EQ(MosaroGameManager::PlayFullAdCount, 1);
}

// ---- game-over dispatch after an advert ----

struct DispatchCase {
    const char* name;
    int mode;
    // The screens that exist at the same time, in the order they are created.
    std::vector<Slot> live;
    int receiver;  // index into `live`, or -1 for nobody
};

class GameOverDispatch : public GameManagerTest, public ::testing::WithParamInterface<DispatchCase> {};

// Checks every live screen, not just the expected one, so a message that reached two screens or
// the wrong one fails.
TEST_P(GameOverDispatch, ReachesTheLiveScreenOfTheMode) {
    const DispatchCase& c = GetParam();
    std::vector<std::unique_ptr<SlottedStandIn>> layers;
    for (Slot s : c.live) layers.push_back(std::make_unique<SlottedStandIn>(s));
    MosaroGameManager::eCurGameMode = c.mode;
    MosaroGameManager::showGameOverLayer();
    for (size_t i = 0; i < layers.size(); ++i)
        EXPECT_EQ((*layers[i])->gameOverScreens, static_cast<int>(i) == c.receiver ? 1 : 0) << "layer " << i;
}

// The mode chooses the screen, and a missing screen means that nobody is told. Mode 3 is the
// exception: the bomb screen gets the call when it is live, even beside the classic one, and the
// classic screen gets it when there is no bomb screen. Modes 2 and 7 reach nobody, whatever is
// live.
INSTANTIATE_TEST_SUITE_P(
    Modes, GameOverDispatch,
    ::testing::Values(DispatchCase{"Classic", 0, {Slot::Combo, Slot::Hex}, 0},
                      DispatchCase{"Rotate", 1, {Slot::Combo, Slot::Rotate}, 1},
                      DispatchCase{"Bomb", 3, {Slot::Combo, Slot::Bomb}, 1},
                      DispatchCase{"Hex", 4, {Slot::Bomb, Slot::Hex}, 1},
                      DispatchCase{"ModeTwo", 2, {Slot::Combo, Slot::Rotate, Slot::Bomb, Slot::Hex}, -1},
                      DispatchCase{"ClassicMissing", 0, {Slot::Rotate, Slot::Bomb, Slot::Hex}, -1},
                      DispatchCase{"HexMissing", 4, {Slot::Combo}, -1},
                      DispatchCase{"UnknownMode", 7, {Slot::Combo}, -1},
                      // The game after the tutorial: mode 3 on the classic screen.
                      DispatchCase{"AfterTutorial", 3, {Slot::Combo}, 0},
                      DispatchCase{"Menu", 0, {}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- consent ----

class StandInMenu : public IMainMenuHooks {
public:
    // Counts the calls, so the test can tell one from several.
    void showChangeConsentButton() override { ++shown; }
    int shown = 0;
};

// The fixture leaves the menu pointer null, so this also shows that the event may arrive before a
// menu exists. The region is kept in bInEEA.
TEST_F(GameManagerTest, ConsentWithoutAMenuOnlyRemembersTheRegion) {
    MosaroGameManager::showChangeConsentButton();
    EXPECT_TRUE(MosaroGameManager::bInEEA);
}

TEST_F(GameManagerTest, ConsentWithTheMenuShowsItsButton) {
    StandInMenu menu;
    MosaroGameManager::pMainMenuLayer.setStandIn(&menu);
    MosaroGameManager::showChangeConsentButton();
    EXPECT_EQ(menu.shown, 1);
    EXPECT_TRUE(MosaroGameManager::bInEEA);
    // The menu is a local object, so the manager must let go of it here. TearDown clears the
    // pointer too, but runs after the menu has been destroyed.
    MosaroGameManager::pMainMenuLayer = nullptr;
}

}  // namespace
