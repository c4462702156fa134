// A game saved in progress and resumed in another process still gives its
// whole record: the bot plays part of a game of each mode and the launcher
// stops (a closed window, or SIGKILL at a save line); the strict asset run
// then resumes that game on the same data folder and plays it to its end
// with --records; --watch of that record exits 0 with the lines the game had
// in both processes (drops, clears, scores, game over; frames and the
// device's best aside). A save without its record (an older store) and a
// damaged one resume the game unrecorded with one line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/replay/LauncherProcess.h"
#include "tests/support/HeadlessEngine.h"

namespace {

using launchertest::Finished;
using launchertest::runLauncher;

const std::map<int, std::string> kGameKey = {
    {0, "combomodematrixdata"}, {1, "rotatemodematrixdata"}, {3, "bombmatrixdata"}, {4, "hexmodematrixdata"}};

std::string recordKey(int mode) { return "recordsofar" + std::to_string(mode); }

// The lines of mode's games in a log, without frames and the device's best;
// a new game (its score going to 0) starts them again. With `cutAtSave`,
// only the lines before the log's last save of the mode's game: what a
// resumed game goes on from.
std::vector<std::string> modeLines(const std::string& path, int mode, bool cutAtSave) {
    static const std::vector<std::string> kinds = {"drop", "clear", "gravity", "score", "gameover"};
    std::vector<std::string> lines, atSave;
    std::istringstream in(launchertest::readFile(path));
    std::string text;
    while (std::getline(in, text)) {
        nlohmann::json e = nlohmann::json::parse(text, nullptr, false);
        if (!e.is_object()) continue;
        const std::string ev = e.value("ev", "");
        if (ev == "save" && e.value("key", "") == kGameKey.at(mode)) atSave = lines;
        if (std::find(kinds.begin(), kinds.end(), ev) == kinds.end() || e.value("mode", -1) != mode) continue;
        if (ev == "score" && e.value("to", -1) == 0) {
            lines.clear();
            continue;
        }
        e.erase("frame");
        e.erase("best");
        lines.push_back(e.dump());
        if (ev == "gameover" && !cutAtSave) return lines;
    }
    return cutAtSave ? atSave : lines;
}

std::string storedText(const std::string& data, const std::string& key) {
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2((data + "/store.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* stmt = nullptr;
        const std::string sql = "SELECT value FROM kv WHERE key = '" + key + "'";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            value.assign(static_cast<const char*>(sqlite3_column_blob(stmt, 0)),
                         static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

void storeText(const std::string& data, const std::string& key, const std::string& value) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((data + "/store.sqlite").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE kv SET value = ?1 WHERE key = ?2", -1, &stmt, nullptr), SQLITE_OK);
    sqlite3_bind_blob(stmt, 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, key.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

std::string recordOfMode(const std::string& dir, int mode) {
    if (!std::filesystem::is_directory(dir)) return {};
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (launchertest::readFile(entry.path().string()).find("\nmode " + std::to_string(mode) + "\n") !=
            std::string::npos)
            return entry.path().string();
    return {};
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

enum class Stop { Closed, Killed };

struct ResumeCase {
    int mode;
    Stop stop;
};

void PrintTo(const ResumeCase& c, std::ostream* os) { *os << "mode " << c.mode << (c.stop == Stop::Closed ? " closed" : " killed"); }

class ResumedRecordTest : public ::testing::TestWithParam<ResumeCase> {
protected:
    testsupport::TempDir dir_;
    std::string path(const std::string& name) const { return dir_.path() + "/" + name; }

    std::vector<std::string> botArgs(int mode, const std::string& data, const std::string& events) const {
        return {"--headless", "--mute", "--seed", "5", "--mode", std::to_string(mode), "--autoplay", "1",
                "--data-dir", data, "--events", events};
    }

    // The bot plays part of a game of `mode` in a data folder of its own and
    // stops the way the case says, at a save that kept the game's record (a
    // save in the middle of a turn keeps none: the next stop is tried). The
    // folder and the log of the part played.
    std::pair<std::string, std::string> playPart(const ResumeCase& c) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            const std::string data = path("data" + std::to_string(attempt)),
                              events = path("part" + std::to_string(attempt) + ".jsonl");
            if (c.stop == Stop::Closed) {
                std::vector<std::string> args = botArgs(c.mode, data, events);
                args.insert(args.end(), {"--frames", std::to_string(700 + 53 * attempt)});
                const Finished run = runLauncher(args, path("out-part"));
                EXPECT_EQ(run.exitCode, 0) << run.output;
            } else {
                killAtSave(c.mode, data, events, attempt);
            }
            if (!storedText(data, recordKey(c.mode)).empty()) return {data, events};
        }
        ADD_FAILURE() << "no save of mode " << c.mode << " kept its record";
        return {};
    }

    // SIGKILL the moment the log shows the save of a game in progress: the
    // (attempt + 1)-th save after the tenth drop (the bot pauses every ten).
    void killAtSave(int mode, const std::string& data, const std::string& events, int attempt) {
        launchertest::LauncherProcess game(botArgs(mode, data, events), path("out-kill"));
        ASSERT_TRUE(game.started());
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (game.running() && std::chrono::steady_clock::now() < giveUp) {
            int drops = 0, saves = 0;
            std::istringstream in(launchertest::readFile(events));
            std::string line;
            while (std::getline(in, line) && line.back() == '}') {
                if (line.find("\"ev\":\"drop\"") != std::string::npos) ++drops;
                if (drops >= 10 && line.find("\"key\":\"" + kGameKey.at(mode) + "\"") != std::string::npos) ++saves;
            }
            if (saves > attempt) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        game.kill(SIGKILL);
        game.wait();
    }
};

TEST_P(ResumedRecordTest, TheResumedGamesRecordPlaysBackWithTheLinesOfBothParts) {
    const ResumeCase& c = GetParam();
    const auto [data, partLog] = playPart(c);
    ASSERT_FALSE(data.empty());
    const std::vector<std::string> before = modeLines(partLog, c.mode, true);
    ASSERT_FALSE(before.empty());

    const Finished rest = runLauncher({"--strict-assets", "--seed", "11", "--data-dir", data, "--records",
                                       path("records"), "--events", path("rest.jsonl")},
                                      path("out-rest"));
    ASSERT_EQ(rest.exitCode, 0) << rest.output;
    const std::string record = recordOfMode(path("records"), c.mode);
    ASSERT_FALSE(record.empty()) << rest.output;

    const Finished watch = runLauncher(
        {"--headless", "--watch", record, "--size", "1280x720", "--events", path("watch.jsonl")}, path("out-watch"));
    EXPECT_EQ(watch.exitCode, 0) << watch.output;
    // The watched game: the lines before the save, then the resumed game's.
    const std::vector<std::string> watched = modeLines(path("watch.jsonl"), c.mode, false);
    const std::vector<std::string> after = modeLines(path("rest.jsonl"), c.mode, false);
    ASSERT_GT(watched.size(), before.size());
    ASSERT_GE(after.size(), watched.size() - before.size());
    for (size_t i = 0; i < watched.size(); ++i) {
        const std::string& want =
            i < before.size() ? before[i] : after[after.size() - (watched.size() - i)];
        ASSERT_EQ(watched[i], want) << "line " << i << " of " << watched.size() << " (" << before.size()
                                    << " before the save)";
    }
    EXPECT_NE(after.back().find("gameover"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Modes, ResumedRecordTest,
                         ::testing::Values(ResumeCase{0, Stop::Closed}, ResumeCase{1, Stop::Closed},
                                           ResumeCase{3, Stop::Closed}, ResumeCase{4, Stop::Closed},
                                           ResumeCase{0, Stop::Killed}, ResumeCase{1, Stop::Killed},
                                           ResumeCase{3, Stop::Killed}, ResumeCase{4, Stop::Killed}),
                         [](const auto& info) {
                             return "Mode" + std::to_string(info.param.mode) +
                                    (info.param.stop == Stop::Closed ? "Closed" : "Killed");
                         });

// A saved game without its record (a store of an older version) or with a
// damaged one resumes as it was saved, unrecorded, with one line saying so.
struct UnrecordedCase {
    int mode;
    std::string storedRecord;  // empty: none stored
    std::string line;
};

void PrintTo(const UnrecordedCase& c, std::ostream* os) { *os << "mode " << c.mode << ": " << c.line; }

class UnrecordedResumeTest : public ::testing::TestWithParam<UnrecordedCase> {};

TEST_P(UnrecordedResumeTest, TheGameResumesWithOneLineAndGivesNoRecord) {
    const UnrecordedCase& c = GetParam();
    testsupport::TempDir dir;
    const std::string data = dir.path() + "/data";
    const Finished part = runLauncher({"--headless", "--mute", "--seed", "5", "--mode", std::to_string(c.mode),
                                       "--autoplay", "1", "--frames", "700", "--data-dir", data},
                                      dir.path() + "/out-part");
    ASSERT_EQ(part.exitCode, 0) << part.output;
    storeText(data, recordKey(c.mode), c.storedRecord);
    const std::string saved = storedText(data, kGameKey.at(c.mode));
    ASSERT_FALSE(saved.empty());

    const Finished rest = runLauncher({"--strict-assets", "--seed", "11", "--data-dir", data, "--records",
                                       dir.path() + "/records", "--events", dir.path() + "/rest.jsonl"},
                                      dir.path() + "/out-rest");
    ASSERT_EQ(rest.exitCode, 0) << rest.output;
    EXPECT_EQ(count(rest.output, c.line), 1u) << rest.output;
    EXPECT_EQ(count(rest.output, "game records: "), 1u) << rest.output;
    EXPECT_EQ(recordOfMode(dir.path() + "/records", c.mode), "");
    // The saved game was resumed: a score line from 0 straight to a score of its own.
    EXPECT_NE(launchertest::readFile(dir.path() + "/rest.jsonl")
                  .find("\"ev\":\"score\",\"mode\":" + std::to_string(c.mode) + ",\"from\":0,\"to\":"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, UnrecordedResumeTest,
    ::testing::Values(UnrecordedCase{0, "", "mode 0 was saved without its record; it will not be recorded"},
                      UnrecordedCase{4, "", "mode 4 was saved without its record; it will not be recorded"},
                      UnrecordedCase{1, "at 12\nvelmora-record 1\nmode 1\nseed 12\n", "of mode 1 is damaged"},
                      UnrecordedCase{3, "at 99\nvelmora-record 1\nmode 3\nseed 1\nresult 0 0 0 0\n",
                                     "of mode 3 is damaged (its seed is not the saved game's)"}),
    [](const auto& info) { return "Mode" + std::to_string(info.param.mode) + (info.param.storedRecord.empty() ? "None" : "Damaged"); });

}  // namespace
