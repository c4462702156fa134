// The long run: bot games through the whole launcher in every mode, from
// fixed seeds, each on a fresh data folder with the event log on. Every game
// must end (the bot's games are over before the frame cap) and every board
// the log shows must follow from the one before (BoardReplay). Not part of
// the default suite: it takes minutes. Sizes from the environment:
//   VELMORA_LONGRUN_CLASSIC  classic games (default 2)
//   VELMORA_LONGRUN_OTHERS   games of each other mode (default 1)
//   VELMORA_LONGRUN_JOBS     launchers at a time (default 4)
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <iostream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "tests/longrun/BoardReplay.h"
#include "tests/replay/LauncherProcess.h"
#include "tests/support/HeadlessEngine.h"

namespace {

constexpr long kFrameCap = 3000000;  // far beyond any bot game seen

int fromEnv(const char* name, int def) {
    const char* v = std::getenv(name);
    return v && *v ? std::max(0, std::atoi(v)) : def;
}

struct GameRun {
    int mode = 0;
    long seed = 0;
    std::unique_ptr<testsupport::TempDir> dir;
    std::unique_ptr<launchertest::LauncherProcess> process;
};

TEST(LongRun, EveryBotGameEndsAndEveryBoardFollowsFromTheOneBefore) {
    std::deque<GameRun> waiting;
    const struct {
        int mode;
        int games;
    } plan[] = {{0, fromEnv("VELMORA_LONGRUN_CLASSIC", 2)},
                {1, fromEnv("VELMORA_LONGRUN_OTHERS", 1)},
                {3, fromEnv("VELMORA_LONGRUN_OTHERS", 1)},
                {4, fromEnv("VELMORA_LONGRUN_OTHERS", 1)}};
    for (const auto& p : plan)
        for (int i = 0; i < p.games; ++i) waiting.push_back(GameRun{p.mode, 100 + 7 * i + p.mode, nullptr, nullptr});
    const size_t jobs = static_cast<size_t>(std::max(1, fromEnv("VELMORA_LONGRUN_JOBS", 4)));
    std::vector<GameRun> running;
    long games = 0, drops = 0, falls = 0, checked = 0, frames = 0;
    auto start = [](GameRun& r) {
        r.dir = std::make_unique<testsupport::TempDir>();
        const std::string d = r.dir->path();
        r.process = std::make_unique<launchertest::LauncherProcess>(
            std::vector<std::string>{"--headless", "--mute", "--data-dir", d + "/data", "--seed", std::to_string(r.seed),
                                     "--mode", std::to_string(r.mode), "--autoplay", "1", "--events", d + "/events.jsonl",
                                     "--frames", std::to_string(kFrameCap)},
            d + "/output.txt");
    };
    auto finish = [&](GameRun& r) {
        const launchertest::Finished done = r.process->wait();
        const std::string what = "mode " + std::to_string(r.mode) + " seed " + std::to_string(r.seed);
        EXPECT_EQ(done.exitCode, 0) << what << "\n" << done.output;
        std::smatch m;
        long runFrames = 0;
        if (std::regex_search(done.output, m, std::regex("(\\d+) frames;"))) runFrames = std::stol(m[1]);
        EXPECT_LT(runFrames, kFrameCap) << what << ": the game never ended";
        const longrun::LogFigures f = longrun::replayBoards(launchertest::readFile(r.dir->path() + "/events.jsonl"));
        EXPECT_EQ(f.games, 1) << what;
        EXPECT_EQ(f.firstMismatch, "") << what;
        std::cout << what << ": " << f.drops << " drops, " << f.falls << " falls, " << runFrames << " frames"
                  << std::endl;
        games += f.games;
        drops += f.drops;
        falls += f.falls;
        checked += f.checked;
        frames += runFrames;
    };
    while (!waiting.empty() || !running.empty()) {
        while (running.size() < jobs && !waiting.empty()) {
            running.push_back(std::move(waiting.front()));
            waiting.pop_front();
            start(running.back());
        }
        // The oldest run first; the others go on meanwhile.
        finish(running.front());
        running.erase(running.begin());
    }
    std::cout << "long run: " << games << " games, " << drops << " drops, " << falls << " gravity falls, " << checked
              << " boards checked, " << frames << " frames" << std::endl;
}

}  // namespace
