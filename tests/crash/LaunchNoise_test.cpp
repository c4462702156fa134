// What a player sees on the terminal when something is off: one line each
// for a data folder another game holds, a screenshot that cannot be
// written and a missing option value; nothing from the sound library.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/crash/OutputLines.h"
#include "tests/replay/LauncherProcess.h"
#include "tests/support/HeadlessEngine.h"

namespace {

using launchertest::linesContaining;
using launchertest::linesOf;

TEST(LaunchNoise, SecondGameOnAHeldFolderSaysSoAndAKilledHolderNeverBlocks) {
    testsupport::TempDir dir;
    const std::string data = dir.path() + "/data";
    launchertest::LauncherProcess first({"--headless", "--mute", "--autoplay", "1000", "--data-dir", data},
                                        dir.path() + "/first.txt");
    ASSERT_TRUE(first.started());
    // The store appears once the first game has the folder.
    for (int i = 0; i < 20000 && first.running() && ::access((data + "/store.sqlite").c_str(), F_OK) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(first.running()) << launchertest::readFile(dir.path() + "/first.txt");

    const launchertest::Finished second =
        launchertest::runLauncher({"--headless", "--mute", "--frames", "5", "--data-dir", data}, dir.path() + "/2.txt");
    EXPECT_EQ(second.exitCode, 4) << second.output;
    EXPECT_EQ(linesOf(second.output).size(), 1u) << second.output;
    EXPECT_NE(second.output.find(data), std::string::npos) << second.output;
    EXPECT_NE(second.output.find("in use"), std::string::npos) << second.output;

    first.kill(SIGKILL);
    first.wait();
    const launchertest::Finished third =
        launchertest::runLauncher({"--headless", "--mute", "--frames", "5", "--data-dir", data}, dir.path() + "/3.txt");
    EXPECT_EQ(third.exitCode, 0) << third.output;
}

TEST(LaunchNoise, OneLineForAScreenshotThatCannotBeWritten) {
    testsupport::TempDir dir;
    const std::string shot = dir.path() + "/no-such-folder/shot.png";
    const launchertest::Finished run = launchertest::runLauncher(
        {"--headless", "--mute", "--frames", "5", "--data-dir", dir.path() + "/data", "--screenshot", shot},
        dir.path() + "/out.txt");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(linesContaining(run.output, "screenshot"), 1u) << run.output;
    EXPECT_EQ(linesContaining(run.output, shot), 1u) << run.output;
}

TEST(LaunchNoise, AnOptionGivenAsAValueNamesTheOptionMissingIt) {
    testsupport::TempDir dir;
    const launchertest::Finished run =
        launchertest::runLauncher({"--data-dir", "--frames", "5"}, dir.path() + "/out.txt");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    ASSERT_EQ(linesOf(run.output).size(), 1u) << run.output;
    EXPECT_NE(run.output.find("--data-dir needs a value"), std::string::npos) << run.output;
}

// With sound on and SDL's ALSA driver (on a machine without a sound card
// it fails), the sound library's own lines stay off the terminal.
TEST(LaunchNoise, TheSoundLibraryPrintsNothingOfItsOwn) {
    testsupport::TempDir dir;
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Under AddressSanitizer the GL driver's own allocations would be
    // reported at exit, as lines of their own; this test reads the lines.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanBefore = asan ? asan : "";
    ::setenv("ASAN_OPTIONS", (asanBefore + (asanBefore.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
    const launchertest::Finished run = launchertest::runLauncher(
        {"--frames", "5", "--size", "90x160", "--data-dir", dir.path() + "/data"}, dir.path() + "/out.txt");
    ::unsetenv("SDL_AUDIODRIVER");
    if (asan) ::setenv("ASAN_OPTIONS", asanBefore.c_str(), 1);
    else ::unsetenv("ASAN_OPTIONS");
    EXPECT_EQ(linesContaining(run.output, "ALSA lib"), 0u) << run.output;
    for (const std::string& line : linesOf(run.output)) EXPECT_EQ(line.rfind("velmora", 0), 0u) << line;
}

}  // namespace
