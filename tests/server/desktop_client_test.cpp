// The desktop game as a client of the real service: `velmora --scores URL`
// takes its game seeds from the service's tickets, submits each ticketed
// game at its end under the player's name, and the game shows on the
// service's board with the very record the game wrote.
#include <gtest/gtest.h>

#include <set>

#include "ScoresHarness.h"
#include "ScoresProcess.h"
#include "tests/replay/LauncherProcess.h"

using namespace velmora::scores::testing;
using nlohmann::json;

namespace {

// Collects file contents, not names, so a record fetched from the service can be looked up
// directly. Two identical files would count once. With the error code a missing folder gives an
// empty set instead of an exception.
std::set<std::string> recordsIn(const std::filesystem::path& folder) {
    std::set<std::string> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) out.insert(readAll(entry.path()));
    return out;
}

}  // namespace

TEST(ScoresWithTheDesktopGame, AnAutoplayedGameIsSubmittedCheckedAndOnTheBoard) {
    if (std::string(launchertest::launcherPath()).empty()) GTEST_SKIP() << "the launcher is not built (no SDL)";
    TempDir work;
    // The checks here replay whole games in the real launcher, so the CPU and wall clock limits
    // are set in minutes.
    std::vector<std::string> args = {"--data", (work.path / "data").string(), "--listen", "127.0.0.1:0",
                                     "--launcher", launchertest::launcherPath(), "--workers", "2",
                                     "--check-cpu-seconds", "300", "--check-wall-seconds", "600"};
    // Under the sanitizer a limit on address space would stop the launcher before it could replay
    // anything.
    if (kAddressSanitizer) args.insert(args.end(), {"--check-memory-mb", "0"});
    ScoresProcess server(args, work.path / "scores.log");
    ASSERT_GT(server.port, 0) << server.output();

    // Bomb games are short. The first game may begin before the first ticket
    // is in; the second one begins long after, with a ticket.
    const auto records = work.path / "records";
    // The launcher has ended when this returns, so the records folder is complete when it is read
    // below. Only the service still has work to do, checking what was submitted.
    const launchertest::Finished run = launchertest::runLauncher(
        {"--headless", "--mute", "--scores", "http://127.0.0.1:" + std::to_string(server.port), "--player-name",
         "Desk Top", "--autoplay", "2", "--mode", "3", "--records", records.string(), "--data-dir",
         (work.path / "player").string()},
        (work.path / "game.log").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::set<std::string> played = recordsIn(records);
    // One file for each autoplayed game, with different contents; the set would merge equal ones.
    ASSERT_EQ(played.size(), 2u) << run.output;

    auto c = server.client();
    json board;
    // A submission appears on the board only after its check, which runs in the service after the
    // game has ended, hence the polling. The loop stops at the first entry: the first game may
    // have had no ticket, so the number of entries is not fixed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        const auto r = c.Get("/api/leaderboard/3?period=all&limit=10");
        ASSERT_TRUE(r);
        board = json::parse(r->body);
        if (!board["entries"].empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Also keeps the loop below from passing without having compared anything.
    ASSERT_FALSE(board["entries"].empty()) << run.output << server.output();
    for (const json& e : board["entries"]) {
        EXPECT_EQ(e["name"], "Desk Top");
        // The body must equal one of the files byte for byte, which shows that the service keeps
        // the record as it was sent and does not rewrite it.
        const auto kept = c.Get("/api/games/" + e["id"].get<std::string>() + "/record");
        ASSERT_TRUE(kept);
        ASSERT_EQ(kept->status, 200);
        EXPECT_TRUE(played.count(kept->body)) << kept->body.substr(0, 200);  // the game's own record
    }
}

TEST(ScoresWithTheDesktopGame, ABadServiceAddressOrNameIsRefusedBeforeTheGameStarts) {
    if (std::string(launchertest::launcherPath()).empty()) GTEST_SKIP() << "the launcher is not built (no SDL)";
    TempDir work;
    // Each case has one mistake. 99999 is above the highest port, 65535, and "Seventeen-letters"
    // is 17 characters long, one too many; the address beside it is well formed, so that only the
    // name can be refused.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--scores", "ftp://127.0.0.1:1"}, "must begin with http:// or https://"},
        {{"--scores", "http://127.0.0.1:99999"}, "port is not 1 to 65535"},
        {{"--scores", "http://"}, "names no host"},
        {{"--scores", "http://127.0.0.1:1", "--player-name", "Seventeen-letters"}, "longer than 16"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--headless", "--mute", "--frames", "5", "--data-dir",
                                         (work.path / "player").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const launchertest::Finished run = launchertest::runLauncher(args, (work.path / "bad.log").string());
        EXPECT_EQ(run.exitCode, 2) << run.output;
        // Exit code 2 alone would not tell which argument was refused, so the message has to name
        // the mistake.
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        // The store in the player's folder must not exist yet, which shows that the refusal came
        // before the game set up its data. The cases share this folder, so a store made by one
        // would fail the later ones too.
        EXPECT_FALSE(std::filesystem::exists(work.path / "player" / "store.sqlite")) << c.says;
    }
}

TEST(ScoresWithTheDesktopGame, WithTheServiceUnreachableTheGameStillPlaysWithItsLocalBoards) {
    if (std::string(launchertest::launcherPath()).empty()) GTEST_SKIP() << "the launcher is not built (no SDL)";
    // No service is started in this test.
    TempDir work;
    // A port nothing listens on: every request is refused at once.
    const launchertest::Finished run = launchertest::runLauncher(
        {"--headless", "--mute", "--scores", "http://127.0.0.1:9", "--player-name", "Off Line", "--autoplay", "1",
         "--mode", "3", "--records", (work.path / "records").string(), "--data-dir", (work.path / "player").string()},
        (work.path / "game.log").string());
    // Failed requests must not change the exit code, and the game must still write its record.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(recordsIn(work.path / "records").size(), 1u) << run.output;
}
