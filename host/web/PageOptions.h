// PageOptions: the launcher's options as a page address gives them
// ("?seed=5&lang=zh&mute"). Any address starts the game: a name the
// launcher does not know (a tracking tag, a typo) is ignored, a bad value
// leaves its option at the default, and the options that mean nothing in a
// page (frames, screenshots, headless runs, files and folders, the bot) are
// ignored too; each gives one line in `notes` for the console. Every other
// option of the launcher's table passes as the launcher reads it, except
// ?watch, whose value is the record itself and is kept in `watch`.
#pragma once
#include <string>
#include <vector>

#include "host/library/LauncherOptions.h"

constexpr int kMaxWatchSpeed = 100;

struct PageOptions {
    LauncherOptions options;
    std::vector<std::string> notes;  // one line each, for the console
    std::string watch;               // ?watch=: a game record as base64url (host/web/WatchAddress.h)
    int watchSpeed = 1;              // ?watch-speed=N: N game steps per step of real time while watching
};

// `query` with or without its leading '?'.
PageOptions readPageOptions(const std::string& query);
