// Playing records in limited child processes, with the stand-in player.
#include <gtest/gtest.h>

#include "ScoresHarness.h"
#include "server/service/RecordChecker.h"

using namespace velmora::scores;
using namespace velmora::scores::testing;
using V = CheckOutcome::Verdict;

namespace {

// Runs one record in a checker with a work folder of its own. The folder is looked at before `dir`
// goes out of scope, since TempDir is local to this call.
CheckOutcome play(const std::string& record, CheckLimits limits = {}) {
    TempDir dir;
    const RecordChecker checker(kStandInPlayer, dir.path / "checks", limits);
    CheckOutcome out = checker.check(record);
    // Nothing of a check is left behind.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path / "checks"));
    return out;
}

}  // namespace

TEST(RecordChecker, VerdictFollowsTheLaunchersExitCode) {
    const struct {
        const char* name;
        std::string record;
        V verdict;
        const char* reason;
    } cases[] = {
        {"true result", standInRecord(0, 1, {10, 20, 30}), V::Accepted, ""},
        {"changed score", standInRecord(0, 1, {10, 20, 30}, "", 61), V::Refused,
         "replay differs: score differs: record 61, replay 60"},
        {"unknown header", "velmora-record 1\nmode 0\nseed 1\ncheat 1\nresult 0 0 0 0\n", V::Refused,
         "record refused: unknown header key cheat"},
        {"crash", standInRecord(0, 1, {10}, "", -1, {"crash"}), V::Refused, "check crashed (signal 6)"},
        // The verdict is the last line, after whatever the game logged: the
        // pipe is read to its end once the child has exited.
        {"changed score after a long log", standInRecord(0, 1, {10, 20, 30}, "", 61, {"chatter"}), V::Refused,
         "replay differs: score differs: record 61, replay 60"},
    };
    for (const auto& c : cases) {
        const CheckOutcome out = play(c.record);
        EXPECT_EQ(out.verdict, c.verdict) << c.name;
        EXPECT_EQ(out.reason, c.reason) << c.name;
    }
}

TEST(RecordChecker, AHangingCheckIsKilledAtItsWallClockLimit) {
    CheckLimits limits;
    // A sleeping child uses no CPU time, so only the wall clock can end this check.
    limits.wallSeconds = 1;
    const auto start = std::chrono::steady_clock::now();
    const CheckOutcome out = play(standInRecord(0, 1, {}, "", -1, {"hang"}), limits);
    EXPECT_EQ(out.verdict, V::Refused);
    EXPECT_EQ(out.reason, "check took longer than 1 s");
    // Kept far above the limit of 1 s so that a busy machine does not fail the test.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST(RecordChecker, ASpinningCheckIsStoppedByItsCpuLimit) {
    CheckLimits limits;
    limits.cpuSeconds = 1;
    // Wide enough that the CPU limit is reached first, even when the child gets only a small share
    // of a processor.
    limits.wallSeconds = 120;
    const CheckOutcome out = play(standInRecord(0, 1, {}, "", -1, {"spin"}), limits);
    EXPECT_EQ(out.verdict, V::Refused);
    EXPECT_EQ(out.reason, "check used more than 1 s of CPU");
}

TEST(RecordChecker, AMemoryHogIsStoppedByItsMemoryLimit) {
    CheckLimits limits;
    limits.memoryBytes = int64_t{128} << 20;
    const CheckOutcome out = play(standInRecord(0, 1, {}, "", -1, {"hog"}), limits);
    EXPECT_EQ(out.verdict, V::Refused);
    EXPECT_EQ(out.reason, "check crashed (signal 6)");
}

TEST(RecordChecker, AMissingLauncherIsTheServicesFaultNotThePlayers) {
    TempDir dir;
    const RecordChecker checker(dir.path / "no-such-launcher", dir.path / "checks", {});
    const CheckOutcome out = checker.check(standInRecord(0, 1, {10}));
    // A verdict apart from Refused, so that a broken installation does not count against the
    // player's record.
    EXPECT_EQ(out.verdict, V::CheckerFailed);
}

TEST(RecordChecker, FoldersAKilledRunLeftBehindAreCleared) {
    TempDir dir;
    // Both folders exist before the checker does, and no check is run: the clearing is the
    // constructor's work. It takes folders with their contents, but only those named like a
    // check's; "keep-me" has to survive.
    std::filesystem::create_directories(dir.path / "checks" / "check-Ab12Cd" / "data");
    std::filesystem::create_directories(dir.path / "checks" / "keep-me");
    const RecordChecker checker(kStandInPlayer, dir.path / "checks", {});
    EXPECT_FALSE(std::filesystem::exists(dir.path / "checks" / "check-Ab12Cd"));
    EXPECT_TRUE(std::filesystem::exists(dir.path / "checks" / "keep-me"));
}

TEST(RecordChecker, AskedWhetherTheLauncherPlaysRecords) {
    TempDir dir;
    EXPECT_TRUE(RecordChecker(kStandInPlayer, dir.path / "checks", {}).launcherPlaysRecords());
    // Starting and exiting 0 is not enough to count as a launcher that plays records, and a
    // program that does not exist gives a plain no instead of an exception.
    EXPECT_FALSE(RecordChecker("/bin/true", dir.path / "checks", {}).launcherPlaysRecords());
    EXPECT_FALSE(RecordChecker(dir.path / "missing", dir.path / "checks", {}).launcherPlaysRecords());
}
