// DesktopHost: the host services when no Java VM loaded the library (the
// desktop launcher, tests). No adverts are ever ready, so a game over opens
// its game-over screen at once; the leaderboard call opens the game's own
// leaderboard screen (there is no games service); web
// addresses open in the desktop's browser.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/HostServices.h"

class DesktopHost : public HostServices {
public:
    // Starts a program from an argument vector (no shell); false when it
    // could not be started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    // Language from the environment; addresses open with xdg-open.
    DesktopHost();
    // `zh` fixes the language (the launcher's --lang option); `launcher`
    // replaces the program starter (tests).
    DesktopHost(std::optional<bool> zh, Launcher launcher);

    void playAd(bool) override {}
    int isZh() override;
    void showLeaderboards() override;
    void reportScore(const std::string& leaderboardId, int score) override;
    void prepareFullAd() override {}  // never answers: no advert becomes ready
    void showFullAd() override {}
    void openURL(const std::string& url) override;
    void changeConsentState() override {}

    // Makes a desktop host the game's host: `zh` from the launcher's --lang
    // option, or nothing to follow the locale.
    static void install(std::optional<bool> zh);

    // "--lang zh" / "--lang en" (also "--lang=zh"): the language it fixes;
    // nothing for any other or no such option. The last one given counts.
    static std::optional<bool> languageFromArguments(int argc, const char* const* argv);
    // LC_ALL, then LC_MESSAGES, then LANG: the first one set and non-empty
    // decides; Chinese when it starts with "zh".
    static bool localeIsChinese();
    // Only http and https addresses are opened.
    static bool isWebAddress(const std::string& url);
    // posix_spawnp with the given argument vector; the child is reaped.
    static bool spawnDetached(const std::vector<std::string>& argv);

private:
    std::optional<bool> zh_;
    Launcher launcher_;
};
