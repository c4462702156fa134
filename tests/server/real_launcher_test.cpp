// velmora-scores with the real game launcher as its player: a game the bot
// plays to its end (`velmora --autoplay 1 --records DIR`) is accepted and
// shows on the board; the same record with a changed score or a changed
// move, a reused ticket, a forged ticket and an over-long name are refused,
// each with its reason.
//
// The bot's classic games last 340 to 8350 drops depending on the seed, too
// long for a test with the random seed of a ticket from /api/tickets. The
// test holds the service's secret file, so it signs tickets for seed 80 (a
// 279-drop game) the way the service does; the tickets /api/tickets hands out
// are used for the cases where the seed does not matter.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "ScoresHarness.h"
#include "ScoresProcess.h"
#include "tests/replay/LauncherProcess.h"

using namespace velmora::scores;
using namespace velmora::scores::testing;
using nlohmann::json;

extern char** environ;

namespace {

constexpr uint64_t kShortGameSeed = 80;
const std::string kSecretHex = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

std::string hexToBytes(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// A classic ticket for `seed`, signed with `secretHex` as the service signs.
std::string signedTicket(const std::string& secretHex, uint64_t seed) {
    const std::string payload = "v1." + toHex(randomBytes(16)) + ".0." + std::to_string(seed) + "." +
                                std::to_string(std::time(nullptr) + 3600) + ".-";
    const std::string key = hexToBytes(secretHex);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(payload.data()),
         payload.size(), mac, &size);
    return payload + "." + toHex(std::string(reinterpret_cast<const char*>(mac), size));
}

// The token with its seed field replaced, its signature kept.
std::string withSeed(const std::string& token, uint64_t seed) {
    const size_t at = token.find(".0.") + 3;  // "v1.ID.MODE.SEED...", a classic ticket
    return token.substr(0, at) + std::to_string(seed) + token.substr(token.find('.', at));
}

// velmora-scores on a free port of 127.0.0.1, its output in a file.
// The record of one game the bot plays to its end with `seed`.
std::string botGameRecord(const std::filesystem::path& work, uint64_t seed) {
    const auto records = work / "records";
    const launchertest::Finished run = launchertest::runLauncher(
        {"--headless", "--mute", "--game-seed", std::to_string(seed), "--autoplay", "1", "--mode", "0", "--records",
         records.string(), "--data-dir", (work / "player").string()},
        (work / "autoplay.log").string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(records, ec)) found.push_back(entry.path());
    EXPECT_EQ(found.size(), 1u) << run.output;
    return found.empty() ? std::string() : readAll(found.front());
}

// The record with its result's score raised by 10.
std::string withChangedScore(const std::string& record) {
    const size_t at = record.rfind("\nresult ") + 8;
    const size_t end = record.find(' ', at);
    return record.substr(0, at) + std::to_string(std::stoull(record.substr(at, end - at)) + 10) + record.substr(end);
}

// The record with its first drop's column moved over by five.
std::string withChangedMove(const std::string& record) {
    const size_t line = record.find(" drop ");
    const size_t lineEnd = record.find('\n', line);
    std::istringstream in(record.substr(line + 6, lineEnd - line - 6));
    int slot = 0, row = 0, col = 0, turns = 0;
    in >> slot >> row >> col >> turns;
    return record.substr(0, line) + " drop " + std::to_string(slot) + " " + std::to_string(row) + " " +
           std::to_string((col + 5) % 10) + " " + std::to_string(turns) + record.substr(lineEnd);
}

}  // namespace

TEST(ScoresWithTheLauncher, APlayedGameIsAcceptedAndEachFakeIsRefusedWithItsReason) {
    if (std::string(launchertest::launcherPath()).empty()) GTEST_SKIP() << "the launcher is not built (no SDL)";
    TempDir work;
    const auto secret = work.path / "secret";
    {
        std::ofstream out(secret);
        out << kSecretHex << "\n";
    }
    ::chmod(secret.c_str(), 0600);
    std::vector<std::string> args = {"--data", (work.path / "data").string(), "--listen", "127.0.0.1:0",
                                     "--launcher", launchertest::launcherPath(), "--secret-file", secret.string(),
                                     "--workers", "2", "--check-cpu-seconds", "300", "--check-wall-seconds", "600"};
    // The sanitizer reserves terabytes of address space; the memory limit holds for the plain build.
    if (kAddressSanitizer) args.insert(args.end(), {"--check-memory-mb", "0"});
    ScoresProcess server(args, work.path / "scores.log");
    ASSERT_GT(server.port, 0) << server.output();
    ASSERT_EQ(server.output().find("cannot play game records"), std::string::npos) << server.output();
    auto c = server.client();

    const json asked = ticket(c, 0);
    ASSERT_TRUE(asked.is_object() && asked.contains("ticket")) << asked.dump();
    EXPECT_EQ(asked["mode"], 0);
    EXPECT_TRUE(asked["daily"].is_null());

    const std::string record = botGameRecord(work.path, kShortGameSeed);
    ASSERT_NE(record.find("\nseed 80\n"), std::string::npos) << record.substr(0, 200);
    const size_t resultAt = record.rfind("\nresult ");
    ASSERT_NE(resultAt, std::string::npos);
    const long long score = std::stoll(record.substr(resultAt + 8));

    // The game as played, and two fakes of it, each with a ticket of its own.
    const std::string gameTicket = signedTicket(kSecretHex, kShortGameSeed);
    const auto played = submit(c, gameTicket, "Ann", record);
    ASSERT_TRUE(played);
    ASSERT_EQ(played->status, 202) << played->body;
    const auto higher = submit(c, signedTicket(kSecretHex, kShortGameSeed), "Ben", withChangedScore(record));
    ASSERT_TRUE(higher);
    ASSERT_EQ(higher->status, 202) << higher->body;
    // An over-long name is refused before the ticket is looked at; the ticket
    // then still takes the record with a changed move.
    const std::string moveTicket = signedTicket(kSecretHex, kShortGameSeed);
    const auto longName = submit(c, moveTicket, "Seventeen-letters", withChangedMove(record));
    ASSERT_TRUE(longName);
    EXPECT_EQ(longName->status, 400);
    EXPECT_EQ(body(longName)["error"], "name is longer than 16 characters");
    const auto moved = submit(c, moveTicket, "Cy", withChangedMove(record));
    ASSERT_TRUE(moved);
    ASSERT_EQ(moved->status, 202) << moved->body;

    // A record the launcher refuses to play: its reason names the line, not
    // the service's folders.
    std::string badSlot = record;
    badSlot.replace(badSlot.find(" drop ") + 6, 1, "7");
    const auto refusedRecord = submit(c, signedTicket(kSecretHex, kShortGameSeed), "Flo", badSlot);
    ASSERT_TRUE(refusedRecord);
    ASSERT_EQ(refusedRecord->status, 202) << refusedRecord->body;

    // Tickets used again or not the service's.
    const struct {
        const char* what;
        std::string ticket;
        int status;
        const char* error;
    } refusedAtOnce[] = {
        {"reused ticket", gameTicket, 409, "ticket was already used"},
        {"ticket of another seed, its signature kept",
         withSeed(asked["ticket"], kShortGameSeed),
         403, "ticket signature is not the service's"},
        {"ticket signed with another secret", signedTicket(std::string(64, 'e'), kShortGameSeed), 403,
         "ticket signature is not the service's"},
    };
    for (const auto& r : refusedAtOnce) {
        const auto answer = submit(c, r.ticket, "Dee", record);
        ASSERT_TRUE(answer) << r.what;
        EXPECT_EQ(answer->status, r.status) << r.what << ": " << answer->body;
        EXPECT_EQ(body(answer)["error"], r.error) << r.what;
    }
    // A ticket the service handed out holds another seed: the record is
    // refused for it, and the ticket is spent.
    const auto otherSeed = submit(c, asked["ticket"], "Eve", record);
    ASSERT_TRUE(otherSeed);
    ASSERT_EQ(otherSeed->status, 202) << otherSeed->body;
    EXPECT_EQ(settled(c, body(otherSeed)["id"])["reason"], "record's seed is not the ticket's");
    const auto again = submit(c, asked["ticket"], "Eve", record);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 409);

    const std::string id = body(played)["id"];
    const json accepted = settled(c, id);
    EXPECT_EQ(accepted["status"], "accepted") << accepted.dump() << "\n" << server.output();
    EXPECT_EQ(accepted["score"], score);
    const json scoreChanged = settled(c, body(higher)["id"]);
    EXPECT_EQ(scoreChanged["status"], "refused");
    EXPECT_EQ(scoreChanged["reason"], "replay differs: the replayed game differs: score " + std::to_string(score) +
                                          " (the record says " + std::to_string(score + 10) + ")");
    const json moveChanged = settled(c, body(moved)["id"]);
    EXPECT_EQ(moveChanged["status"], "refused");
    EXPECT_EQ(moveChanged["reason"].get<std::string>().rfind("replay differs: the replayed game differs: ", 0), 0u)
        << moveChanged.dump();

    const json slotRefused = settled(c, body(refusedRecord)["id"]);
    EXPECT_EQ(slotRefused["status"], "refused");
    EXPECT_EQ(slotRefused["reason"],
              "record refused: line 4: a drop wants a slot 0-2, a row and a column 0-9 and turns 0-3");

    // Only the game as played is on the board, and anyone can watch it.
    for (const char* period : {"all", "day"}) {
        const json board = body(c.Get(std::string("/api/leaderboard/0?period=") + period));
        ASSERT_TRUE(board.contains("entries")) << board.dump();
        ASSERT_EQ(board["entries"].size(), 1u) << board.dump();
        EXPECT_EQ(board["entries"][0]["id"], id);
        EXPECT_EQ(board["entries"][0]["name"], "Ann");
        EXPECT_EQ(board["entries"][0]["score"], score);
    }
    const auto watched = c.Get("/api/games/" + id + "/record");
    ASSERT_TRUE(watched);
    EXPECT_EQ(watched->status, 200);
    EXPECT_EQ(watched->body, record);
}
