// The daily challenge and challenge codes through the launcher: --daily
// deals today's daily seed of the mode played and its record names the day;
// --challenge CODE deals the code's seed in the code's mode; a bad code gives
// one line and the ordinary game.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "core/records/ChallengeCode.h"
#include "core/records/GameRecord.h"
#include "tests/replay/LauncherProcess.h"
#include "tests/support/HeadlessEngine.h"

namespace {

using launchertest::runLauncher;

gamerecord::GameRecord onlyRecord(const std::string& dir) {
    gamerecord::GameRecord r;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string error;
        EXPECT_TRUE(gamerecord::readRecord(launchertest::readFile(entry.path().string()), r, error)) << error;
        break;
    }
    return r;
}

gamerecord::Date todayUtc() {
    const std::time_t t = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&t, &utc);
    return {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday};
}

TEST(DailyChallengeTest, TheDailyGameDealsTodaysSeedAndItsRecordNamesTheDay) {
    testsupport::TempDir dir;
    const auto run = runLauncher({"--headless", "--mute", "--daily", "--seed", "2", "--mode", "3", "--autoplay", "1",
                                  "--data-dir", dir.path() + "/data", "--records", dir.path() + "/rec"},
                                 dir.path() + "/out");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const gamerecord::GameRecord r = onlyRecord(dir.path() + "/rec");
    const gamerecord::Date day = todayUtc();  // a run across midnight would see the next day: then the seeds differ
    ASSERT_TRUE(r.daily);
    if (!(*r.daily == day)) GTEST_SKIP() << "the run crossed midnight (UTC)";
    EXPECT_EQ(r.seed, gamerecord::dailySeed(day, 3));
}

TEST(ChallengeCodeLaunchTest, ACodeDealsItsSeedInItsModeAndABadOneGivesOneLine) {
    testsupport::TempDir dir;
    const std::string code = challengecode::encode({3, 987654321, 500});
    auto run = runLauncher({"--headless", "--mute", "--challenge", code, "--seed", "4", "--mode", "3", "--autoplay", "1",
                            "--data-dir", dir.path() + "/data", "--records", dir.path() + "/rec"},
                           dir.path() + "/out");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const gamerecord::GameRecord r = onlyRecord(dir.path() + "/rec");
    EXPECT_EQ(r.mode, 3);
    EXPECT_EQ(r.seed, 987654321u);
    EXPECT_FALSE(r.daily);

    run = runLauncher({"--headless", "--mute", "--challenge", "NOT-A-CODE", "--frames", "30", "--data-dir",
                       dir.path() + "/data2"},
                      dir.path() + "/out2");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("velmora: --challenge: a challenge code has 22 letters and digits"), std::string::npos)
        << run.output;
}

}  // namespace
