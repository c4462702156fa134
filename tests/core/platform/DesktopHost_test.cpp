// The desktop host: language from the locale or --lang, leaderboard calls
// logged, only http and https addresses opened (through an argument vector).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "core/platform/DesktopHost.h"
#include "core/platform/MosaroGlobalPlatform.h"
#include "tests/support/HeadlessEngine.h"

namespace {

// Sets the three locale variables for one test and restores them after.
class LocaleEnv {
public:
    // A null argument removes its variable, while an empty string sets it to an empty value. The
    // table below relies on the two being different inputs.
    LocaleEnv(const char* lcAll, const char* lcMessages, const char* lang) {
        const char* values[] = {lcAll, lcMessages, lang};
        for (int i = 0; i < 3; ++i) {
            const char* old = std::getenv(kNames[i]);
            // The old value is copied into a string because a later setenv or unsetenv may
            // invalidate the pointer getenv returned. nullopt records that the variable did not
            // exist, which is not the same as having been empty.
            saved_[i] = old ? std::optional<std::string>(old) : std::nullopt;
            if (values[i]) setenv(kNames[i], values[i], 1);
            else unsetenv(kNames[i]);
        }
    }
    // Restoring by scope lets instances nest: the inner one puts back what the outer one set, and
    // the outer one then puts back the original environment.
    ~LocaleEnv() {
        for (int i = 0; i < 3; ++i) {
            if (saved_[i]) setenv(kNames[i], saved_[i]->c_str(), 1);
            else unsetenv(kNames[i]);
        }
    }

private:
    // The constructor's values array, kNames and saved_ share one index, so a change to the order
    // here must be made in the constructor's array too.
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> saved_[3];
};

// One row of locale variables, where null means unset, with the answer expected from isZh(). That
// answer is an int because isZh() returns one.
struct LocaleCase {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    int zh;
};

class DesktopLocale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(DesktopLocale, FirstSetVariableDecides) {
    const LocaleCase& c = GetParam();
    // The variables are set before the host exists and stay set until after it is gone, so the
    // case holds whether the host reads them on construction or on the call.
    LocaleEnv env(c.lcAll, c.lcMessages, c.lang);
    DesktopHost host;
    EXPECT_EQ(host.isZh(), c.zh);
}

// The fourth row has LC_ALL unset, so zh_TW in LC_MESSAGES beats en_US in LANG and gives 1. In the
// fifth, en_GB in LC_ALL ends the search and gives 0 although both later variables are Chinese.
// The last row shows that the match is case-sensitive.
INSTANTIATE_TEST_SUITE_P(Variables, DesktopLocale,
                         ::testing::Values(LocaleCase{nullptr, nullptr, nullptr, 0},
                                           LocaleCase{nullptr, nullptr, "zh_CN.UTF-8", 1},
                                           LocaleCase{nullptr, nullptr, "en_US.UTF-8", 0},
                                           LocaleCase{nullptr, "zh_TW", "en_US", 1},
                                           LocaleCase{"en_GB", "zh_TW", "zh_CN", 0},
                                           LocaleCase{"zh_HK.UTF-8", nullptr, "en_US", 1},
                                           LocaleCase{"", "", "zh", 1},  // empty means unset
                                           LocaleCase{nullptr, nullptr, "C", 0},
                                           LocaleCase{nullptr, nullptr, "ZH_CN", 0}));

struct ArgsCase {
    std::vector<const char*> argv;
    // Three outcomes are told apart: true for Chinese, false for English, and nullopt when the
    // arguments decide nothing and the choice is left open.
    std::optional<bool> zh;
};

class LanguageOption : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(LanguageOption, FixesTheLanguage) {
    const ArgsCase& c = GetParam();
    EXPECT_EQ(DesktopHost::languageFromArguments(static_cast<int>(c.argv.size()), c.argv.data()), c.zh);
}

// With a repeated option the last one wins, so zh followed by en gives false. An unknown language
// and a missing value both give nullopt, and unrelated arguments such as --data x are passed over.
INSTANTIATE_TEST_SUITE_P(
    Arguments, LanguageOption,
    ::testing::Values(ArgsCase{{"velmora"}, std::nullopt}, ArgsCase{{"velmora", "--lang", "zh"}, true},
                      ArgsCase{{"velmora", "--lang", "en"}, false}, ArgsCase{{"velmora", "--lang=zh"}, true},
                      ArgsCase{{"velmora", "--lang", "fr"}, std::nullopt},
                      ArgsCase{{"velmora", "--lang"}, std::nullopt},
                      ArgsCase{{"velmora", "--lang", "zh", "--lang", "en"}, false},
                      ArgsCase{{"velmora", "--data", "x", "--lang=en"}, false}));

TEST(DesktopHostLanguage, OptionWinsOverTheLocale) {
    LocaleEnv env(nullptr, nullptr, "en_US.UTF-8");
    // The option is given as true against an English locale, and below as false against a Chinese
    // one, so neither result could come from the locale.
    EXPECT_EQ(DesktopHost(true, nullptr).isZh(), 1);
    LocaleEnv zhEnv(nullptr, nullptr, "zh_CN.UTF-8");
    EXPECT_EQ(DesktopHost(false, nullptr).isZh(), 0);
}

TEST(DesktopHostLanguage, InstalledHostAnswersTheLanguageGiven) {
    DesktopHost::install(true);
    EXPECT_EQ(MosaroGlobalPlatform::isZh(), 1);
    DesktopHost::install(false);
    EXPECT_EQ(MosaroGlobalPlatform::isZh(), 0);
    // The installed host is static state that outlives the test, so it is dropped here to keep the
    // forced language out of later tests.
    MosaroGlobalPlatform::setHost(nullptr);
}

// ---- addresses ----

struct UrlCase {
    const char* url;
    bool opened;
};

class DesktopOpenUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(DesktopOpenUrl, OnlyWebAddressesReachTheBrowser) {
    const UrlCase& c = GetParam();
    std::vector<std::vector<std::string>> started;
    // This launcher takes the place of starting a real program: it records the argument vector and
    // reports success, so no browser opens during the test.
    DesktopHost host(false, [&started](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return true;
    });
    host.openURL(c.url);
    if (c.opened) {
        // This has to be an ASSERT, because the next line indexes started[0] and must not run on
        // an empty vector.
        ASSERT_EQ(started.size(), 1u);
        // The whole address must arrive as one element, unchanged. A semicolon or ampersand in it
        // therefore stays part of that argument.
        EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", c.url}));
    } else {
        EXPECT_TRUE(started.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, DesktopOpenUrl,
    ::testing::Values(UrlCase{"https://velmora.example/store", true}, UrlCase{"http://example.org/a?b=c&d", true},
                      UrlCase{"HTTPS://EXAMPLE.ORG", true},
                      // Shell characters are harmless in an argument vector.
                      UrlCase{"https://example.org/;rm$(x)`y`", true}, UrlCase{"", false},
                      UrlCase{"ftp://example.org", false}, UrlCase{"file:///etc/passwd", false},
                      UrlCase{"javascript:alert(1)", false}, UrlCase{"--help", false},
                      UrlCase{"https://", false}, UrlCase{"https://a b", false},
                      UrlCase{"https://example.org/\n--x", false}, UrlCase{"example.org", false},
                      UrlCase{" https://example.org", false}));

TEST(DesktopHostOpenUrl, AProgramThatCannotStartIsReported) {
    testsupport::LogCapture log;
    // A launcher returning false stands for a program that failed to start. openURL returns
    // nothing to the test, so the single log line naming the program is what shows the failure.
    DesktopHost host(false, [](const std::vector<std::string>&) { return false; });
    host.openURL("https://example.org");
    EXPECT_EQ(log.countContaining("xdg-open"), 1u);
}

TEST(DesktopHostSpawn, StartsAProgramWithoutAShell) {
    EXPECT_TRUE(DesktopHost::spawnDetached({"true"}));
    // A missing program must come back as false to the caller, so the result covers whether the
    // program could be run and not just whether a process was created. An empty vector names no
    // program and fails as well.
    EXPECT_FALSE(DesktopHost::spawnDetached({"velmora-no-such-program-x"}));
    EXPECT_FALSE(DesktopHost::spawnDetached({}));
}

// ---- leaderboards and adverts ----

TEST(DesktopHostCalls, LeaderboardCallsAreLogged) {
    testsupport::LogCapture log;
    DesktopHost host(false, nullptr);
    host.reportScore("velmora.leaderboard.hex", 12345);
    host.showLeaderboards();
    ASSERT_EQ(log.lines().size(), 2u);
    // Searching for a substring leaves the log free to put a prefix before the message, while
    // still fixing the operation, the board id and the score in that order.
    EXPECT_NE(log.lines()[0].find("reportScore velmora.leaderboard.hex 12345"), std::string::npos);
    EXPECT_NE(log.lines()[1].find("showLeaderboards"), std::string::npos);
}

}  // namespace
