// A seed makes a game at any window shape: the same --seed and autoplay give
// the same drops, clears, scores and game overs in a phone-shaped window and
// in landscape ones, although the wider windows draw more decorations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/records/EventLines.h"
#include "tests/support/HeadlessEngine.h"

namespace {

using launchertest::runLauncher;

struct SeedCase {
    int mode;
    int games;
    int frames;  // the long games are compared up to here
    std::vector<std::string> sizes;
};

class SameSeedAnyWindowTest : public ::testing::TestWithParam<SeedCase> {};

TEST_P(SameSeedAnyWindowTest, TheGameLinesAreTheSameAtEveryWindowShape) {
    const SeedCase& c = GetParam();
    testsupport::TempDir dir;
    std::vector<std::string> first;
    for (const std::string& size : c.sizes) {
        const std::string data = dir.path() + "/data-" + size, events = dir.path() + "/" + size + ".jsonl";
        const auto run = runLauncher({"--headless", "--mute", "--seed", "1", "--mode", std::to_string(c.mode),
                                      "--autoplay", std::to_string(c.games), "--size", size, "--data-dir", data,
                                      "--events", events, "--frames", std::to_string(c.frames)},
                                     dir.path() + "/out-" + size);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::vector<std::string> lines = recordstest::gameLines(events);
        ASSERT_FALSE(lines.empty());
        if (first.empty()) {
            first = lines;
            continue;
        }
        ASSERT_EQ(lines.size(), first.size()) << size;
        for (size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], first[i]) << size << ", line " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, SameSeedAnyWindowTest,
                         ::testing::Values(SeedCase{3, 2, 20000, {"720x1280", "1280x720", "1080x2340", "1920x1080"}},
                                           SeedCase{0, 1, 4000, {"720x1280", "1280x720", "1080x2340", "1920x1080"}},
                                           SeedCase{1, 1, 4000, {"720x1280", "1280x720", "1080x2340", "1920x1080"}},
                                           SeedCase{4, 1, 4000, {"720x1280", "1280x720", "1080x2340", "1920x1080"}}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

}  // namespace

namespace {

// --game-seed fixes the game whatever the process generator's seed: two runs
// with different --seed deal the same first game.
TEST(GameSeedOptionTest, TheGivenSeedDealsTheSameGameWhateverTheProcessSeed) {
    testsupport::TempDir dir;
    std::vector<std::vector<std::string>> logs;
    for (const char* processSeed : {"5", "6"}) {
        const std::string events = dir.path() + "/" + processSeed + ".jsonl";
        const auto run = launchertest::runLauncher(
            {"--headless", "--mute", "--seed", processSeed, "--game-seed", "12345", "--mode", "0", "--autoplay", "1",
             "--frames", "3000", "--data-dir", dir.path() + "/data" + processSeed, "--events", events},
            dir.path() + "/out");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        logs.push_back(recordstest::gameLines(events));
        ASSERT_FALSE(logs.back().empty());
    }
    EXPECT_EQ(logs[0], logs[1]);
}

}  // namespace
