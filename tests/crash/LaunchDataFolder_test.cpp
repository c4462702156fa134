// The launcher and its data folder: a refused launch leaves the folder as it
// was, a lock file that cannot be used still keeps a second game out (with
// one line saying so), and a folder nothing can be written to is played
// from memory with one line.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/crash/OutputLines.h"
#include "tests/engine/store/SmallDisk.h"
#include "tests/replay/LauncherProcess.h"
#include "tests/support/HeadlessEngine.h"

namespace {

namespace fs = std::filesystem;

// Runs the real launcher as a separate process on throwaway folders and judges it by its exit
// code, its printed lines and the files it leaves. The helper here maps each file name to its
// content, and a missing folder to an empty map, so comparing two calls compares whole folders.
// Refusal cases share one parameterised test, while two more tests cover a lock name taken by a
// link and a disk turned read-only. The lock test must wait until the first game has opened its
// store, or both games would race for the folder.
std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> out;
    if (!fs::exists(dir)) return out;
    for (const auto& e : fs::directory_iterator(dir)) out[e.path().filename().string()] = launchertest::readFile(e.path());
    return out;
}

using launchertest::linesContaining;

// The arguments are appended to an otherwise ordinary launch. The name also becomes part of the
// test's name, so it must be unique and hold only letters, digits or underscores.
struct Refusal {
    const char* name;
    std::vector<std::string> args;
};

// GoogleTest finds this overload by argument lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class RefusedLaunch : public ::testing::TestWithParam<Refusal> {};

// The folder holds a damaged store: a launch that went on would move it
// aside. A refused one touches nothing, and makes no folder that was not there.
TEST_P(RefusedLaunch, LeavesTheDataFolderAsItWas) {
    testsupport::TempDir dir;
    const std::string data = dir.path() + "/data";
    fs::create_directories(data);
    { std::ofstream(data + "/store.sqlite") << "not a store"; }
    const auto before = snapshot(data);
    std::vector<std::string> args = {"--headless", "--mute", "--frames", "5", "--data-dir", data};
    // The same launch with a folder that was never created, to show that the refusal comes before
    // any folder is made.
    std::vector<std::string> missingFolderArgs = {"--headless", "--mute", "--frames", "5", "--data-dir",
                                                  dir.path() + "/never"};
    for (const std::string& a : GetParam().args) {
        args.push_back(a);
        missingFolderArgs.push_back(a);
    }
    // The output file sits beside the data folder, not in it, or it would show up as a change in
    // the snapshot.
    const launchertest::Finished run = launchertest::runLauncher(args, dir.path() + "/out.txt");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_EQ(snapshot(data), before) << run.output;
    const launchertest::Finished again = launchertest::runLauncher(missingFolderArgs, dir.path() + "/out2.txt");
    EXPECT_EQ(again.exitCode, 2) << again.output;
    EXPECT_FALSE(fs::exists(dir.path() + "/never")) << again.output;
}

INSTANTIATE_TEST_SUITE_P(
    Options, RefusedLaunch,
    ::testing::Values(Refusal{"EventsInAMissingFolder", {"--events", "/nonexistent/x.jsonl"}},
                      Refusal{"MissingReplay", {"--replay", "/nonexistent"}},
                      Refusal{"RecordInAMissingFolder", {"--record", "/nonexistent/x.rec"}},
                      Refusal{"ModeWithoutAutoplay", {"--mode", "3"}},
                      Refusal{"StrictWithAutoplay", {"--strict-assets", "--autoplay", "1"}},
                      Refusal{"MissingAssets", {"--assets", "/nonexistent"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Waits until the running game is past its data folder: the application
// starts only once the store is open.
bool pastTheDataFolder(launchertest::LauncherProcess& game, const std::string& output) {
    // At most 20000 polls with a 1 ms sleep each, so a silent game gives up after 20 seconds or
    // more; a game that exits ends the wait early.
    for (int i = 0; i < 20000 && game.running(); ++i) {
        if (launchertest::readFile(output).find("native start") != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(LaunchDataFolder, ALinkNamedLikeTheLockFileSaysSoAndASecondGameIsRefused) {
    testsupport::TempDir dir;
    const std::string data = dir.path() + "/data";
    fs::create_directories(data);
    // The link's target does not exist. Opening the lock through the link with creation on would
    // make that file, which the last check rules out.
    fs::create_symlink(dir.path() + "/elsewhere", data + "/velmora.lock");
    launchertest::LauncherProcess first({"--headless", "--mute", "--autoplay", "1000", "--data-dir", data},
                                        dir.path() + "/first.txt");
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(pastTheDataFolder(first, dir.path() + "/first.txt")) << launchertest::readFile(dir.path() + "/first.txt");

    const launchertest::Finished second =
        launchertest::runLauncher({"--headless", "--mute", "--frames", "5", "--data-dir", data}, dir.path() + "/2.txt");
    EXPECT_EQ(second.exitCode, 4) << second.output;
    EXPECT_NE(second.output.find("in use"), std::string::npos) << second.output;
    // SIGKILL leaves the game no chance to clean up, and waiting for its end means the output read
    // next is complete.
    first.kill(SIGKILL);
    first.wait();
    const std::string firstOutput = launchertest::readFile(dir.path() + "/first.txt");
    EXPECT_EQ(linesContaining(firstOutput, "velmora.lock"), 1u) << firstOutput;
    EXPECT_FALSE(fs::exists(dir.path() + "/elsewhere"));
}

TEST(LaunchDataFolder, AReadOnlyFolderIsPlayedFromMemoryWithOneLine) {
    vm::storetest::SmallDisk disk(256 * 1024);
    if (!disk.ok()) GTEST_SKIP() << disk.why();
    testsupport::TempDir dir;
    // A normal run while the disk is still writable, so the read-only run meets a folder the game
    // has already used.
    const launchertest::Finished made =
        launchertest::runLauncher({"--headless", "--mute", "--frames", "5", "--data-dir", disk.path()},
                                  dir.path() + "/made.txt");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    ASSERT_TRUE(disk.remountReadOnly());
    const auto before = snapshot(disk.path());
    const launchertest::Finished run = launchertest::runLauncher(
        {"--headless", "--mute", "--frames", "5", "--data-dir", disk.path()}, dir.path() + "/out.txt");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The path and the word may stand on the same line; a warning repeated for each failed write
    // would raise either count above one.
    EXPECT_EQ(linesContaining(run.output, disk.path()), 1u) << run.output;
    EXPECT_EQ(linesContaining(run.output, "memory"), 1u) << run.output;
    EXPECT_EQ(snapshot(disk.path()), before);
}

}  // namespace
