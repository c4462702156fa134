// LeaderboardKeeper: keeps every finished game's record on this device (the
// ten best per mode, the last ten, the best of each day's challenge:
// core/records/Leaderboard) and remembers where the game just played stands,
// for the leaderboard screen. A game being watched again is not kept.
// The host's leaderboard call opens the local screen on hosts without a
// games service (desktop, web); the screens register how it opens.
#pragma once
#include <functional>

namespace leaderboardkeeper {

void install();

struct LastGame {
    int mode = -1;   // -1: no game finished in this run
    int rank = 0;    // 1-10 among the mode's best, 0 outside them
    unsigned score = 0;
    long long when = 0;
};
LastGame lastGame();

// How the local leaderboard screen opens (registered by the screens).
void setOpener(std::function<void()> open);
// Opens it; false when none is registered.
bool open();

}  // namespace leaderboardkeeper
