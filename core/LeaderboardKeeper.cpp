/*
 * Listens for finished games, adds each unwatched one to the leaderboard and holds its standing in
 * memory for lastGame; opening the screen goes through a callback registered separately.
 */
#include "core/LeaderboardKeeper.h"

#include <ctime>

#include "core/GameRecorder.h"
#include "core/records/Leaderboard.h"
#include "engine/store/KeyValueStore.h"

namespace leaderboardkeeper {

namespace {

LastGame& last() {
    static LastGame game;
    return game;
}

std::function<void()>& opener() {
    static std::function<void()> fn;
    return fn;
}

}  // namespace

void install() {
    // A second listener would add every finished game twice, so later calls do nothing.
    static bool installed = false;
    if (installed) return;
    installed = true;
    gamerecord::addFinishedListener([](const gamerecord::GameRecord& record) {
        if (gamerecord::replaying()) return;
        const long long now = static_cast<long long>(std::time(nullptr));
        const int rank = leaderboard::add(record, now);
        vm::KeyValueStore::instance().flush();
        last() = {record.mode, rank, record.result.score, now};
    });
}

LastGame lastGame() { return last(); }

void setOpener(std::function<void()> open) { opener() = std::move(open); }

bool open() {
    // Calling an empty std::function throws, so it is tested first.
    if (!opener()) return false;
    opener()();
    return true;
}

}  // namespace leaderboardkeeper
