// A kill aimed at the game-over sequence: the launcher plays bomb games
// (they end quickly) and is killed with SIGKILL the moment its event log
// shows a game over. That line is written when the game is decided (no
// piece fits, or a bomb went off), about a hundred frames before the
// game-over screen, so the kill lands inside that window. After each kill
// and after a restart on the same folder, the mode's stored best is at least
// that game's score: the decision and its best are saved together (a best
// stored later in the sequence, when the fade-out starts, is lost), and a
// restart never writes a lower best.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "tests/replay/LauncherProcess.h"
#include "tests/support/HeadlessEngine.h"

namespace {

// The bomb mode's best: field 2 of the "data" record, as the next launch
// reads it. A kill can land inside a transaction and leave a hot rollback
// journal; only a connection that may write can roll it back (a read-only
// one is refused with SQLITE_READONLY_ROLLBACK), so this one may.
std::optional<int32_t> storedBombBest(const std::string& file) {
    sqlite3* db = nullptr;
    std::optional<int32_t> best;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = 'data'", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_bytes(stmt, 0) == 16) {
            const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, 0));
            best = int32_t(uint32_t(p[8]) | uint32_t(p[9]) << 8 | uint32_t(p[10]) << 16 | uint32_t(p[11]) << 24);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return best;
}

struct GameOver {
    long frame = -1;
    int32_t score = 0;
};

// The first game over in the event log, if written yet.
std::optional<GameOver> firstGameOver(const std::string& eventsFile) {
    std::ifstream in(eventsFile);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("\"ev\":\"gameover\"") == std::string::npos) continue;
        const auto ev = nlohmann::json::parse(line, nullptr, false);
        if (ev.is_discarded()) return std::nullopt;  // still being written
        return GameOver{ev.value("frame", -1L), ev.value("score", 0)};
    }
    return std::nullopt;
}

long lastFrame(const std::string& eventsFile) {
    std::ifstream in(eventsFile);
    std::string line;
    long frame = -1;
    while (std::getline(in, line)) {
        const auto ev = nlohmann::json::parse(line, nullptr, false);
        if (!ev.is_discarded()) frame = ev.value("frame", frame);
    }
    return frame;
}

TEST(GameOverKill, BestSurvivesAKillDuringTheGameOverSequence) {
    testsupport::TempDir dir;
    const std::string data = dir.path() + "/data";
    const std::string store = data + "/store.sqlite";
    int landedBeforeScreen = 0;
    const int kKills = 4;
    for (int k = 0; k < kKills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k + 1));
        const std::string events = dir.path() + "/events" + std::to_string(k) + ".jsonl";
        launchertest::LauncherProcess game({"--headless", "--mute", "--autoplay", "1000", "--mode", "3", "--seed",
                                            std::to_string(40 + k), "--data-dir", data, "--events", events},
                                           dir.path() + "/run.txt");
        ASSERT_TRUE(game.started());
        std::optional<GameOver> over;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!(over = firstGameOver(events)) && game.running() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        ASSERT_TRUE(over.has_value()) << "no game over:\n" << launchertest::readFile(dir.path() + "/run.txt");
        game.kill(SIGKILL);
        ASSERT_EQ(game.wait().signal, SIGKILL);
        // The game-over screen comes about a hundred frames after the decision.
        if (lastFrame(events) < over->frame + 100) ++landedBeforeScreen;

        const std::optional<int32_t> afterKill = storedBombBest(store);
        ASSERT_TRUE(afterKill.has_value());
        EXPECT_GE(*afterKill, over->score) << "the best of the game that ended was not saved with its game over";

        const launchertest::Finished restart = launchertest::runLauncher(
            {"--headless", "--mute", "--frames", "200", "--data-dir", data}, dir.path() + "/restart.txt");
        EXPECT_EQ(restart.exitCode, 0) << restart.output;
        const std::optional<int32_t> afterRestart = storedBombBest(store);
        ASSERT_TRUE(afterRestart.has_value());
        EXPECT_GE(*afterRestart, over->score) << "the restart lowered the best";
        EXPECT_GE(*afterRestart, *afterKill);
    }
    RecordProperty("kills_before_game_over_screen", landedBeforeScreen);
    std::printf("%d of %d kills landed before the game-over screen\n", landedBeforeScreen, kKills);
}

}  // namespace
