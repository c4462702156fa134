// WatchRun: the launcher's record options. --watch FILE plays a game record
// on the game screen of its mode (RecordPlayer, through the turn flow) and
// exits 0 when the replayed result equals the record's, 3 when it differs
// (one line saying which field), 2 when the record is refused or the launch
// fails. Without --data-dir it plays in a private folder, removed at the
// end, never over a player's saved games. --records DIR writes each
// finished game's record to a file in DIR.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "core/records/GameRecord.h"

struct LauncherOptions;
namespace vm::desktop {
struct RunOptions;
}

namespace watchrun {

constexpr int kWatchDiffers = 3;
constexpr int kWatchRefused = 2;

class WatchRun {
public:
    ~WatchRun();
    // Reads the record of --watch before anything is opened; false with a
    // one-line reason (exit code 2). A run without --data-dir gets a private
    // folder in `dataDir`.
    bool read(const LauncherOptions& options, std::string& dataDir, std::string& error);
    // Hooks the run; false with a one-line reason.
    bool prepare(const LauncherOptions& options, vm::desktop::RunOptions& run, std::string& error);
    int finish(int runCode);
    bool active() const { return record_.has_value(); }
    // A page keeps running once the record has played: `onEnd` gets the
    // line finish() would print and its exit code instead of the run ending.
    void keepRunning(std::function<void(int code, const std::string& line)> onEnd) { onEnd_ = std::move(onEnd); }

private:
    void onFrame();
    void begin();
    void end(const std::string& difference);

    std::optional<gamerecord::GameRecord> record_;
    std::string path_;
    std::string privateDir_;
    std::string recordsDir_;
    bool started_ = false;
    bool ended_ = false;
    bool menuNeverCame_ = false;
    long framesAfterMoves_ = 0;
    long framesWaiting_ = 0;
    std::string difference_;
    int listener_ = 0;
    std::function<void(int, const std::string&)> onEnd_;
};

// The file name a record is written under in a --records folder.
std::string recordFileName(const gamerecord::GameRecord& record, long long unixTime, int serial);

}  // namespace watchrun
