// Replays through the whole launcher: an autoplay run is recorded in every
// mode on a fresh data folder, played back on another fresh one, and must
// end the same way (the launcher compares every ended game and the game on
// screen at the end, and says so); with the event log, both runs' logs must
// also be the same line for line. A changed recording is caught, and bad
// options and files end the launcher with code 2 and the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "host/library/ReplayFile.h"
#include "tests/replay/LauncherProcess.h"
#include "tests/support/HeadlessEngine.h"

namespace {

using launchertest::Finished;
using launchertest::runLauncher;

bool launcherHasEventLog() {
    static const bool has = [] {
        testsupport::TempDir dir;
        return runLauncher({"--help"}, dir.path() + "/help.txt").output.find("--events") != std::string::npos;
    }();
    return has;
}

// The event log with frames counted from the main menu's first frame (the
// loading screen's length depends on the loader thread); lines from before
// the menu keep no frame at all.
std::vector<std::string> normalisedEvents(const std::string& path) {
    std::vector<nlohmann::json> events;
    std::istringstream lines(launchertest::readFile(path));
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty()) events.push_back(nlohmann::json::parse(line, nullptr, false));
    long menuFrame = -1;
    for (const auto& e : events)
        if (e.is_object() && e.value("ev", "") == "scene" && e.value("name", "") == "MosaroMainMenuLayer") {
            menuFrame = e.value("frame", 0L);
            break;
        }
    std::vector<std::string> out;
    for (auto& e : events) {
        if (!e.is_object() || !e.contains("frame")) {
            out.push_back(e.dump());
            continue;
        }
        const long frame = e["frame"].get<long>();
        if (menuFrame < 0 || frame < menuFrame)
            e.erase("frame");
        else
            e["frame"] = frame - menuFrame;
        out.push_back(e.dump());
    }
    return out;
}

struct ModeCase {
    int mode;
    int games;
    int frames;  // the run stops here if the games last longer
};

class ReplayTest : public ::testing::TestWithParam<ModeCase> {
protected:
    testsupport::TempDir dir_;
    std::string path(const std::string& name) const { return dir_.path() + "/" + name; }

    Finished record(const ModeCase& m, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--headless", "--mute",
                                         "--seed",     std::to_string(20261223 + m.mode),
                                         "--autoplay", std::to_string(m.games),
                                         "--mode",     std::to_string(m.mode),
                                         "--frames",   std::to_string(m.frames),
                                         "--data-dir", path("recorded"),
                                         "--record",   path("run.replay")};
        args.insert(args.end(), extra.begin(), extra.end());
        return runLauncher(args, path("record.txt"));
    }
    Finished replayFile(const std::string& file, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--headless", "--mute", "--replay", file, "--data-dir", path("replayed")};
        args.insert(args.end(), extra.begin(), extra.end());
        return runLauncher(args, path("replay.txt"));
    }
};

TEST_P(ReplayTest, RecordedAutoplayGameReplaysTheSame) {
    const ModeCase m = GetParam();
    const bool events = launcherHasEventLog();
    const Finished recorded =
        record(m, events ? std::vector<std::string>{"--events", path("recorded.events")} : std::vector<std::string>{});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;

    replay::Recording r;
    std::string error;
    ASSERT_TRUE(replay::readRecording(path("run.replay"), r, error)) << error;
    EXPECT_EQ(r.header.mode, m.mode);
    EXPECT_EQ(r.header.seed, 20261223 + m.mode);
    EXPECT_GT(r.inputs.size(), 100u) << "the bot hardly touched the screen";
    ASSERT_TRUE(!r.games.empty() || r.final) << "no game screen was reached";
    for (const replay::GameResult& g : r.games) EXPECT_EQ(g.mode, m.mode);
    if (r.final) {
        EXPECT_GT(r.final->score, 0) << "no drop was scored";
    }

    const Finished replayed =
        replayFile(path("run.replay"),
                   events ? std::vector<std::string>{"--events", path("replayed.events")} : std::vector<std::string>{});
    EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_NE(replayed.output.find("match the recording"), std::string::npos) << replayed.output;
    if (events) {
        const std::vector<std::string> a = normalisedEvents(path("recorded.events"));
        const std::vector<std::string> b = normalisedEvents(path("replayed.events"));
        EXPECT_FALSE(a.empty());
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "event line " << i + 1;
    }
}

// Classic, rotate and hex games outlast any short run with this bot, so
// they stop at a frame budget (mid-game, saved like a closed window); bomb
// games end by their bombs, so that run plays two whole games and a restart.
INSTANTIATE_TEST_SUITE_P(EveryMode, ReplayTest,
                         ::testing::Values(ModeCase{0, 1, 12000}, ModeCase{1, 1, 12000}, ModeCase{3, 2, 30000},
                                           ModeCase{4, 1, 12000}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

// A game played by keys, and one by gamepad buttons, replays the same: the
// recording holds the keys and buttons, not touches.
TEST_F(ReplayTest, KeyboardAndGamepadGamesReplayTheSame) {
    const bool events = launcherHasEventLog();
    for (const char* hands : {"keys", "pad"}) {
        SCOPED_TRACE(hands);
        const std::string run = std::string(hands) + ".replay";
        std::vector<std::string> args = {"--headless", "--mute", "--seed", "20261225", "--autoplay", "1", "--mode", "3",
                                         "--input", hands, "--frames", "30000", "--data-dir", path(std::string("rec-") + hands),
                                         "--record", path(run)};
        if (events) args.insert(args.end(), {"--events", path(std::string(hands) + "-recorded.events")});
        const Finished recorded = runLauncher(args, path("record.txt"));
        ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
        replay::Recording r;
        std::string error;
        ASSERT_TRUE(replay::readRecording(path(run), r, error)) << error;
        const auto kind = std::string(hands) == "keys" ? replay::InputKind::Key : replay::InputKind::Pad;
        const size_t pressed = std::count_if(r.inputs.begin(), r.inputs.end(), [&](const replay::Input& in) {
            return in.kind == kind;
        });
        EXPECT_GT(pressed, 50u);
        EXPECT_EQ(r.games.size(), 1u) << "the bomb game did not end";

        std::vector<std::string> again = {"--headless", "--mute", "--replay", path(run),
                                          "--data-dir", path(std::string("rep-") + hands)};
        if (events) again.insert(again.end(), {"--events", path(std::string(hands) + "-replayed.events")});
        const Finished replayed = runLauncher(again, path("replay.txt"));
        EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
        EXPECT_NE(replayed.output.find("match the recording"), std::string::npos) << replayed.output;
        if (events) {
            const std::vector<std::string> a = normalisedEvents(path(std::string(hands) + "-recorded.events"));
            const std::vector<std::string> b = normalisedEvents(path(std::string(hands) + "-replayed.events"));
            ASSERT_EQ(a.size(), b.size());
            for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "event line " << i + 1;
        }
    }
}

// Without --autoplay a recording holds what a player does; a run nobody
// touched records no input and replays to the same menu.
TEST_F(ReplayTest, APlayersOwnRunIsRecordedAndReplays) {
    const Finished recorded = runLauncher({"--headless", "--mute", "--seed", "4", "--frames", "3000", "--data-dir",
                                           path("player"), "--record", path("player.replay")},
                                          path("record.txt"));
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    replay::Recording r;
    std::string error;
    ASSERT_TRUE(replay::readRecording(path("player.replay"), r, error)) << error;
    EXPECT_EQ(r.header.autoplay, 0);
    EXPECT_TRUE(r.inputs.empty());
    EXPECT_FALSE(r.final.has_value());  // still on the menu
    const Finished replayed = replayFile(path("player.replay"));
    EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_NE(replayed.output.find("match the recording"), std::string::npos) << replayed.output;
}

// Headless frames run as fast as the machine allows: the frame the menu
// arrives on must not depend on how busy the machine is, or a run of a
// fixed number of frames ends somewhere else each time.
TEST_F(ReplayTest, AHeadlessRunReachesTheMenuOnTheSameFrameEveryTime) {
    std::vector<long> ends;
    for (const char* run : {"first", "second", "third"}) {
        const std::string replay = path(std::string(run) + ".replay");
        const Finished finished = runLauncher({"--headless", "--mute", "--seed", "4", "--frames", "400", "--data-dir",
                                               path(run), "--record", replay},
                                              path(std::string(run) + ".txt"));
        ASSERT_EQ(finished.exitCode, 0) << finished.output;
        replay::Recording r;
        std::string error;
        ASSERT_TRUE(replay::readRecording(replay, r, error)) << run << ": " << error;
        ends.push_back(r.endFrame);
    }
    EXPECT_GT(ends[0], 0);  // the menu came well inside the run
    EXPECT_EQ(ends[1], ends[0]);
    EXPECT_EQ(ends[2], ends[0]);
}

TEST_F(ReplayTest, AChangedRecordingIsCaught) {
    ASSERT_EQ(record({0, 1, 8000}).exitCode, 0);
    // Drop the last half of the touches: the game on screen at the end cannot match.
    std::istringstream in(launchertest::readFile(path("run.replay")));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_GT(lines.size(), 100u);
    std::string cut = lines.front() + "\n";
    for (size_t i = 1; i < lines.size() / 2; ++i) cut += lines[i] + "\n";
    cut += lines.back() + "\n";
    {
        std::ofstream out(path("cut.replay"));
        out << cut;
    }
    const Finished f = replayFile(path("cut.replay"));
    EXPECT_EQ(f.exitCode, 3) << f.output;
    EXPECT_NE(f.output.find("did not end as recorded"), std::string::npos) << f.output;
}

TEST_F(ReplayTest, BadOptionsAndFilesEndWithCodeTwoAndTheReason) {
    {
        std::ofstream out(path("broken.replay"));
        out << "{\"replay\":1}\n";
    }
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--autoplay", "0"}, "--autoplay wants a number of games"},
        {{"--autoplay", "many"}, "--autoplay wants a number of games"},
        {{"--autoplay", "1", "--mode", "2"}, "--mode wants 0 (classic), 1 (rotate), 3 (bomb) or 4 (hex)"},
        {{"--mode", "1"}, "--mode chooses the mode --autoplay plays"},
        {{"--record", path("x.replay"), "--replay", path("broken.replay")}, "--record and --replay do not go together"},
        {{"--input", "keys"}, "--input chooses how --autoplay plays"},
        {{"--autoplay", "1", "--input", "mouse"}, "--input wants touch, keys or pad"},
        {{"--autoplay", "1", "--replay", path("broken.replay")}, "do not go together"},
        {{"--replay", path("missing.replay")}, "cannot read"},
        {{"--replay", path("broken.replay")}, "line 1 is not a replay header"},
        {{"--autoplay", "1", "--record", "/nonexistent-folder/x.replay"}, "--record: cannot write"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--mute", "--data-dir", path("bad")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Finished f = runLauncher(args, path("bad.txt"));
        EXPECT_EQ(f.exitCode, 2) << c.says << "\n" << f.output;
        EXPECT_NE(f.output.find(c.says), std::string::npos) << f.output;
        EXPECT_NE(f.output.find("(see --help)"), std::string::npos) << f.output;
    }
}

}  // namespace
