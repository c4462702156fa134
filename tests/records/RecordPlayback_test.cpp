// Game records through the whole launcher: games finished at one window
// shape are written by --records, and --watch plays each back at another
// shape through the turn flow with the same drops, clears, scores and game
// over (the event lines, their frames aside: a rule card or a pause holds a
// game while the clock runs on; and the game over's "best", the device's best
// score, which a watch never raises) and exit code 0. A record whose result was
// changed exits 3 naming the field; a refused record or folder exits 2 with
// one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/records/EventLines.h"
#include "tests/support/HeadlessEngine.h"

namespace {

using launchertest::Finished;
using launchertest::runLauncher;

// The lines of the last game of `mode` in a log, without their frames: from
// its start (its score going to 0) to its game over.
std::vector<std::string> lastGameOf(const std::string& path, int mode) {
    std::vector<std::string> game, current;
    for (const std::string& line : recordstest::gameLines(path)) {
        nlohmann::json e = nlohmann::json::parse(line);
        if (e.value("mode", -1) != mode) continue;
        if (e["ev"] == "score" && e["to"] == 0) {
            current.clear();  // the game before ends here (a fresh launch has no such line)
            continue;
        }
        e.erase("frame");
        e.erase("best");  // the device's best, not the game's: a watch keeps no best
        current.push_back(e.dump());
        if (e["ev"] == "gameover") game = current;
    }
    return game;
}

std::map<int, std::string> recordsByMode(const std::string& dir) {
    std::map<int, std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string text = launchertest::readFile(entry.path().string());
        const size_t at = text.find("\nmode ");
        if (at != std::string::npos) found[text[at + 6] - '0'] = entry.path().string();
    }
    return found;
}

void expectSameLines(const std::vector<std::string>& got, const std::vector<std::string>& want, const std::string& what) {
    EXPECT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size() && i < want.size(); ++i)
        if (got[i] != want[i]) {
            ADD_FAILURE() << what << ", line " << i << ":\n  " << got[i].substr(0, 300) << "\nnot\n  " << want[i].substr(0, 300);
            return;
        }
}

class RecordPlaybackTest : public ::testing::Test {
protected:
    testsupport::TempDir dir_;
    std::string path(const std::string& name) const { return dir_.path() + "/" + name; }

    Finished watch(const std::string& record, const std::string& size, const std::string& events) {
        return runLauncher({"--headless", "--watch", record, "--size", size, "--events", events}, path("watch-out"));
    }
    // Each record in `records` plays back at each size with the lines its
    // game had in `log`.
    void expectEachPlaysBack(const std::string& records, const std::string& log, const std::vector<int>& modes,
                             const std::vector<std::string>& sizes) {
        const std::map<int, std::string> found = recordsByMode(records);
        for (int mode : modes) {
            ASSERT_TRUE(found.count(mode)) << "no record of mode " << mode;
            const std::vector<std::string> played = lastGameOf(log, mode);
            ASSERT_FALSE(played.empty()) << mode;
            for (const std::string& size : sizes) {
                const std::string events = path("watch-" + std::to_string(mode) + "-" + size + ".jsonl");
                const Finished w = watch(found.at(mode), size, events);
                EXPECT_EQ(w.exitCode, 0) << "mode " << mode << " at " << size << ": " << w.output;
                expectSameLines(lastGameOf(events, mode), played, "mode " + std::to_string(mode) + " at " + size);
            }
        }
    }
};

// The strict asset run plays a short game to its end in every mode.
TEST_F(RecordPlaybackTest, EveryModesGamePlaysBackTheSameAtOtherWindowShapes) {
    const Finished run = runLauncher({"--strict-assets", "--seed", "11", "--size", "720x1280", "--records",
                                      path("records"), "--events", path("played.jsonl")},
                                     path("out"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    expectEachPlaysBack(path("records"), path("played.jsonl"), {0, 1, 3, 4}, {"1280x720", "1080x2340", "1920x1080"});
}

// A bot's bomb games: clears, bombs, pauses; and its rotate game, which uses
// the bottle and drops pieces with rotation armed.
TEST_F(RecordPlaybackTest, ABotsGamesWithClearsPausesAndTheBottlePlayBack) {
    for (const char* mode : {"3", "1"}) {
        const Finished run =
            runLauncher({"--headless", "--mute", "--seed", "3", "--mode", mode, "--autoplay", "1", "--size", "720x1280",
                         "--data-dir", path(std::string("data") + mode), "--records", path(std::string("rec") + mode),
                         "--events", path(std::string("played") + mode + ".jsonl")},
                        path("out"));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        expectEachPlaysBack(path(std::string("rec") + mode), path(std::string("played") + mode + ".jsonl"),
                            {mode[0] - '0'}, {"1920x1080"});
    }
    const std::string rotate = recordsByMode(path("rec1")).at(1);
    EXPECT_NE(launchertest::readFile(rotate).find(" bottle\n"), std::string::npos);
    EXPECT_NE(launchertest::readFile(rotate).find(" pause\n"), std::string::npos);
}

TEST_F(RecordPlaybackTest, AChangedResultExitsThreeNamingTheField) {
    const Finished run = runLauncher({"--strict-assets", "--seed", "11", "--records", path("records")}, path("out"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string text = launchertest::readFile(recordsByMode(path("records")).at(3));
    const size_t at = text.rfind("result ");
    ASSERT_NE(at, std::string::npos);
    const size_t space = text.find(' ', at + 7);
    text = text.substr(0, at) + "result 999999" + text.substr(space);
    std::ofstream(path("changed.vrec")) << text;
    const Finished w = watch(path("changed.vrec"), "720x1280", path("e.jsonl"));
    EXPECT_EQ(w.exitCode, 3) << w.output;
    EXPECT_NE(w.output.find("the replayed game differs: score"), std::string::npos) << w.output;
    EXPECT_NE(w.output.find("(the record says 999999)"), std::string::npos) << w.output;
}

// A record whose game is paused and never resumed, then dropped on: the
// game's frames stop under the pause dialog, and the watch still ends (as
// differing) once the drop has waited its 30 s, rather than never.
TEST_F(RecordPlaybackTest, AMoveThatWaitsUnderThePauseDialogEndsTheWatchAsDiffering) {
    std::ofstream(path("paused.vrec")) << "velmora-record 1\nmode 3\nseed 5\n60 pause\n120 drop 0 4 4 0\nresult 20 0 1 0\n";
    const Finished w = watch(path("paused.vrec"), "720x1280", path("e.jsonl"));
    EXPECT_EQ(w.exitCode, 3) << w.output;
    EXPECT_NE(w.output.find("the move of frame 120 could not be played (the game stood still at frame 60)"),
              std::string::npos)
        << w.output;
}

TEST_F(RecordPlaybackTest, ARefusedRecordOrFolderExitsTwoWithOneLine) {
    std::ofstream(path("bad.vrec")) << "velmora-record 1\nmode 7\n";
    Finished w = runLauncher({"--headless", "--watch", path("bad.vrec")}, path("out"));
    EXPECT_EQ(w.exitCode, 2);
    EXPECT_NE(w.output.find("line 2: the mode is 0 (classic)"), std::string::npos) << w.output;
    w = runLauncher({"--headless", "--watch", path("none.vrec")}, path("out"));
    EXPECT_EQ(w.exitCode, 2);
    EXPECT_NE(w.output.find("no such file"), std::string::npos) << w.output;
    std::ofstream(path("file")) << "x";
    w = runLauncher({"--headless", "--frames", "1", "--records", path("file")}, path("out"));
    EXPECT_EQ(w.exitCode, 2);
    EXPECT_NE(w.output.find("--records: cannot write to the folder"), std::string::npos) << w.output;
}

}  // namespace
