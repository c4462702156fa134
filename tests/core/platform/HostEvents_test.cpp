// The host's three events: what each code does, that an event sent from
// another thread waits for the main thread's next frame, and quitting.
#include <gtest/gtest.h>

#include <thread>

#include "core/platform/HostEvents.h"
#include "engine/scene/Director.h"
#include "tests/core/CoreFixture.h"
#include "tests/core/StandInGameLayer.h"

namespace {

using coretest::Slot;
using coretest::SlottedStandIn;

class HostEventsTest : public coretest::CoreTest {};

// Counts requests for the consent button, so a test can tell one call from none or several.
class StandInMenu : public IMainMenuHooks {
public:
    void showChangeConsentButton() override { ++shown; }
    int shown = 0;
};

struct AdCase {
    int code;
    bool adReady;      // bReceiveInterstitialAds afterwards
    int gameOverScreens;
};

class FullAdEvent : public HostEventsTest, public ::testing::WithParamInterface<AdCase> {};

TEST_P(FullAdEvent, ClosedOpensTheGameOverReadySetsTheFlag) {
    const AdCase& c = GetParam();
    SlottedStandIn classic(Slot::Combo);
    hostevents::fullAdEvent(c.code);
    EXPECT_EQ(MosaroGameManager::bReceiveInterstitialAds, c.adReady);
    EXPECT_EQ(classic->gameOverScreens, c.gameOverScreens);
}

// Code 1 opens one screen and leaves the flag false; code 3 sets the flag and opens none. The
// neighbouring values 0, 2, 4 and -1 must change neither.
INSTANTIATE_TEST_SUITE_P(Codes, FullAdEvent,
                         ::testing::Values(AdCase{1, false, 1}, AdCase{3, true, 0}, AdCase{0, false, 0},
                                           AdCase{2, false, 0}, AdCase{4, false, 0}, AdCase{-1, false, 0}));

TEST_F(HostEventsTest, AdvertClosedOnTheMenuOpensNothing) {
    hostevents::fullAdEvent(1);
    EXPECT_FALSE(MosaroGameManager::bReceiveInterstitialAds);
    EXPECT_EQ(vm::Director::getInstance()->getRunningScene(), nullptr);
}

TEST_F(HostEventsTest, ConsentOneShowsTheMenuButtonOthersNothing) {
    StandInMenu menu;
    MosaroGameManager::pMainMenuLayer.setStandIn(&menu);
    // The states that do nothing go first, while the flag is still false; after state 1 has set
    // it, a wrong write of true would not show.
    for (int state : {0, 2, -1}) hostevents::consentCallBack(state);
    EXPECT_FALSE(MosaroGameManager::bInEEA);
    EXPECT_EQ(menu.shown, 0);
    hostevents::consentCallBack(1);
    EXPECT_TRUE(MosaroGameManager::bInEEA);
    EXPECT_EQ(menu.shown, 1);
    // The slot holds a pointer to a local object, so it has to be cleared before menu goes out of
    // scope or it would dangle.
    MosaroGameManager::pMainMenuLayer = nullptr;
}

TEST_F(HostEventsTest, EventsFromAnotherThreadWaitForTheNextFrame) {
    SlottedStandIn classic(Slot::Combo);
    std::thread sender([] {
        hostevents::fullAdEvent(3);
        hostevents::fullAdEvent(1);
    });
    // Joining first means both events have certainly been sent, so the unchanged values below show
    // that they are waiting and not merely late.
    sender.join();
    EXPECT_FALSE(MosaroGameManager::bReceiveInterstitialAds);
    EXPECT_EQ(classic->gameOverScreens, 0);

    // One frame delivers both events. The flag set by code 3 is still true after code 1, so
    // closing an advert does not clear it.
    step();
    EXPECT_TRUE(MosaroGameManager::bReceiveInterstitialAds);
    EXPECT_EQ(classic->gameOverScreens, 1);
    EXPECT_EQ(classic->gameOverThread, std::this_thread::get_id());
}

TEST_F(HostEventsTest, QuitEndsTheMainLoop) {
    // Sent from the main thread, quit takes effect within the call, with no step() before the
    // check, unlike the case below.
    hostevents::quit();
    EXPECT_TRUE(vm::Director::getInstance()->isEnding());
}

TEST_F(HostEventsTest, QuitFromAnotherThreadEndsItAtTheNextFrame) {
    std::thread([] { hostevents::quit(); }).join();
    EXPECT_FALSE(vm::Director::getInstance()->isEnding());
    step();
    EXPECT_TRUE(vm::Director::getInstance()->isEnding());
}

}  // namespace
