// AutoplayRun: the launcher's scripted runs. --autoplay N [--mode M] [--input
// touch|keys|pad] lets the autoplay play N games; --record FILE writes the
// seed, the options and every input the engine is given from the menu on
// (the bot's, and a player's own touches, keys and gamepad) with its frame; --replay FILE plays a recording's
// touches back on the same frames, with its seed and canvas, and checks that
// every game ends as recorded. The whole of it runs in a frame observer of
// the director, so the frame loop is the ordinary one (windowed or headless).
#pragma once
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/library/AutoplayDriver.h"
#include "host/library/ReplayFile.h"

struct LauncherOptions;
namespace vm::desktop {
struct RunOptions;
}
namespace vm::input {
struct InputRecord;
}

namespace autoplay {

// Exit code of a replay whose games did not end as recorded.
constexpr int kReplayDiverged = 3;

class AutoplayRun {
public:
    // False with a one-line reason when the options do not go together or a
    // file cannot be read or written (the launcher exits with code 2).
    bool prepare(const LauncherOptions& options, vm::desktop::RunOptions& run, std::string& error);
    // The launcher's exit code once the run is over (1 when the main menu
    // never came, kReplayDiverged when a replay's games went differently).
    int finish(int runCode);

    bool active() const { return games_ > 0 || replaying_ || recordFile_.is_open(); }

private:
    void afterLaunch();
    void onFrame(unsigned long long frame);
    void watchGames();
    void recordInput(const vm::input::InputRecord& record);
    void writeLine(const std::string& line);
    std::optional<replay::GameResult> finalGame();

    int games_ = 0;
    int mode_ = 0;
    bool windowed_ = false;
    bool replaying_ = false;
    long seed_ = 0;
    bool seeded_ = false;
    std::optional<bool> chinese_;
    bool mute_ = false;
    std::string recordPath_;
    std::ofstream recordFile_;
    replay::Recording recording_;
    size_t nextInput_ = 0;
    bool reachedEnd_ = false;
    std::unique_ptr<AutoplayDriver> driver_;
    std::optional<unsigned long long> menuFrame_;
    std::chrono::steady_clock::time_point launched_;
    bool menuNeverCame_ = false;
    long relativeFrame_ = 0;
    bool inFrame_ = false;  // inside the frame observer
    bool overUp_ = false;
    // The frame from which the bot rests, for a shot of a board at rest.
    std::optional<unsigned long long> restFrom_;
    std::vector<replay::GameResult> results_;
};

}  // namespace autoplay
