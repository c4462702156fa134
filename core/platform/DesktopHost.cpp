// DesktopHost: see DesktopHost.h.
#include "core/platform/DesktopHost.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "core/platform/MosaroGlobalPlatform.h"
#include "core/LeaderboardKeeper.h"
#include "engine/base/Log.h"

// POSIX leaves this declaration to the program; spawnDetached hands it on so the child inherits
// the whole environment.
extern char** environ;

DesktopHost::DesktopHost() : DesktopHost(std::nullopt, &DesktopHost::spawnDetached) {}

DesktopHost::DesktopHost(std::optional<bool> zh, Launcher launcher)
    : zh_(zh), launcher_(std::move(launcher)) {}

void DesktopHost::install(std::optional<bool> zh) {
    MosaroGlobalPlatform::setHost(std::make_unique<DesktopHost>(zh, &DesktopHost::spawnDetached));
}

// A fixed language wins even when it is false, so "--lang en" gives 0 under a Chinese locale.
// Without one the locale is read anew on each call.
int DesktopHost::isZh() {
    if (zh_) return *zh_ ? 1 : 0;
    return localeIsChinese() ? 1 : 0;
}

// No games service here: the game's own leaderboard screen opens.
void DesktopHost::showLeaderboards() {
    vm::logInfo("host: showLeaderboards");
    leaderboardkeeper::open();
}

void DesktopHost::reportScore(const std::string& leaderboardId, int score) {
    vm::logInfo("host: reportScore " + leaderboardId + " " + std::to_string(score));
}

void DesktopHost::openURL(const std::string& url) {
    // xdg-open also takes file paths and other schemes, so the address is checked before anything
    // is started.
    if (!isWebAddress(url)) {
        vm::logWarning("host: openURL ignores an address that is not http or https");
        return;
    }
    // Calling an empty std::function throws, hence the test before the call. Success means only
    // that the program started, not that a page opened.
    if (!launcher_ || !launcher_({"xdg-open", url})) vm::logWarning("host: could not start xdg-open");
}

std::optional<bool> DesktopHost::languageFromArguments(int argc, const char* const* argv) {
    std::optional<bool> zh;
    auto decide = [&zh](const std::string& v) {
        if (v == "zh") zh = true;
        else if (v == "en") zh = false;
    };
    for (int i = 1; i < argc && argv && argv[i]; ++i) {
        std::string arg = argv[i];
        // Taking the value with ++i keeps it from being read as an option itself. A closing
        // "--lang" without a value matches neither branch and changes nothing.
        if (arg == "--lang" && i + 1 < argc && argv[i + 1]) decide(argv[++i]);
        else if (arg.rfind("--lang=", 0) == 0) decide(arg.substr(7));
    }
    return zh;
}

bool DesktopHost::localeIsChinese() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        // The first non-empty variable ends the search even when it is not Chinese: LC_ALL=C with
        // LANG=zh_CN gives false.
        if (v && *v) return std::strncmp(v, "zh", 2) == 0;
    }
    return false;
}

bool DesktopHost::isWebAddress(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    if (!scheme) return false;
    size_t rest = lower.rfind("https://", 0) == 0 ? 8 : 7;
    if (url.size() <= rest) return false;
    // A browser gets one plain address: no spaces or control characters.
    for (char c : url) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fail the <= 0x20
        // test; the cast lets them pass.
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool DesktopHost::spawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    // The pointers borrow from argv's strings, which outlive the spawn call. posix_spawnp wants
    // char* but does not write to the text.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    // Reap the child off the main thread so it leaves no zombie.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}
