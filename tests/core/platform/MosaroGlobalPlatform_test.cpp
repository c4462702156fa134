// The game's calls into its host: each operation reaches the installed host
// with its arguments, the store page goes through openURL, and the desktop
// host never readies an advert, so a game over opens its screen at once.
#include <gtest/gtest.h>

#include "core/BuildSettings.h"
#include "core/platform/MosaroGlobalPlatform.h"
#include "tests/core/CoreFixture.h"

namespace {

// Records what reaches the host itself (below the platform's observers).
class RecordingHost : public HostServices {
public:
    // The log belongs to the test and is held by reference, because setHost takes ownership of the
    // host and the test still needs to read what was recorded.
    explicit RecordingHost(std::vector<std::string>& log) : log_(log) {}
    void playAd(bool show) override { log_.push_back(std::string("playAd ") + (show ? "1" : "0")); }
    // An answer that is neither 0 nor 1 shows that the platform passes the int through without
    // turning it into a flag. The call is not logged, so it is missing from the expected list.
    int isZh() override { return 7; }
    void showLeaderboards() override { log_.push_back("showLeaderboards"); }
    void reportScore(const std::string& id, int score) override {
        log_.push_back("reportScore " + id + " " + std::to_string(score));
    }
    void prepareFullAd() override { log_.push_back("prepareFullAd"); }
    void showFullAd() override { log_.push_back("showFullAd"); }
    void openURL(const std::string& url) override { log_.push_back("openURL " + url); }
    void changeConsentState() override { log_.push_back("changeConsentState"); }

private:
    std::vector<std::string>& log_;
};

class PlatformTest : public coretest::CoreTest {};

TEST_F(PlatformTest, EachOperationReachesTheHostWithItsArguments) {
    std::vector<std::string> log;
    MosaroGlobalPlatform::setHost(std::make_unique<RecordingHost>(log));
    MosaroGlobalPlatform::playAd(true);
    MosaroGlobalPlatform::playAd(false);
    EXPECT_EQ(MosaroGlobalPlatform::isZh(), 7);
    MosaroGlobalPlatform::showLeaderboards();
    MosaroGlobalPlatform::reportScore("board.id", 12345);
    MosaroGlobalPlatform::prepareFullAd();
    MosaroGlobalPlatform::showFullAd();
    MosaroGlobalPlatform::openURL("https://example.org/x");
    // This has no counterpart in the host: it arrives there as a second openURL, carrying the
    // store page address from the settings.
    MosaroGlobalPlatform::jumpToCommentArea();
    MosaroGlobalPlatform::changeConsentState();
    EXPECT_EQ(log, (std::vector<std::string>{"playAd 1", "playAd 0", "showLeaderboards", "reportScore board.id 12345",
                                             "prepareFullAd", "showFullAd", "openURL https://example.org/x",
                                             std::string("openURL ") + settings::storePageUrl,
                                             "changeConsentState"}));
    // Ten is the nine logged calls plus isZh, so the store page counts as one observed call, not
    // two. Index 2 is isZh because the two playAd calls come before it.
    ASSERT_EQ(hostCalls.size(), 10u);  // the observers see the same calls, isZh with its answer
    EXPECT_EQ(hostCalls[2].op, "isZh");
    EXPECT_EQ(hostCalls[2].result, "7");
}

TEST_F(PlatformTest, TheDefaultHostIsTheDesktopOne) {
    MosaroGlobalPlatform::setHost(nullptr);
    // The cast gives null for any other host type, so this checks the concrete class that a null
    // host falls back to.
    EXPECT_NE(dynamic_cast<DesktopHost*>(&MosaroGlobalPlatform::host()), nullptr);
    EXPECT_FALSE(MosaroGlobalPlatform::isIphoneX());
}

TEST_F(PlatformTest, TheStorePageOpensInTheBrowser) {
    MosaroGlobalPlatform::jumpToCommentArea();
    // The fixture collects argument vectors in launched. Exactly one is required before the first
    // is read.
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", settings::storePageUrl}));
}

TEST_F(PlatformTest, NoAdvertIsEverReadyOnTheDesktop) {
    MosaroGameManager::getInstance()->prepareFullAd();
    // Two seconds of frames give a delayed ready event time to arrive; checking straight after the
    // request could pass too early.
    stepSeconds(2);
    EXPECT_FALSE(MosaroGameManager::bReceiveInterstitialAds);
}

TEST_F(PlatformTest, ARemovedObserverHearsNothing) {
    int heard = 0;
    // The returned id is the only handle for removing the observer. The first showLeaderboards is
    // heard and the second, after removal, is not, which leaves the count at 1.
    int id = MosaroGlobalPlatform::addCallObserver([&heard](const HostCall&) { ++heard; });
    MosaroGlobalPlatform::showLeaderboards();
    MosaroGlobalPlatform::removeCallObserver(id);
    MosaroGlobalPlatform::showLeaderboards();
    EXPECT_EQ(heard, 1);
}

}  // namespace
