// WebHost: the host services in a browser page. As on the desktop no
// advert is ever ready and the leaderboard call opens the game's own
// leaderboard screen; a web
// address opens in a new tab (no program is ever started).
#pragma once
#include "core/platform/DesktopHost.h"

class WebHost : public DesktopHost {
public:
    explicit WebHost(std::optional<bool> zh) : DesktopHost(zh, nullptr) {}
    void openURL(const std::string& url) override;
    // Makes a web host the game's host (`zh`: the page's lang option).
    static void install(std::optional<bool> zh);
};
