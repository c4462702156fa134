// WatchRun: see WatchRun.h.
#include "host/library/WatchRun.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/GameRecorder.h"
#include "core/GameSeed.h"
#include "core/MosaroGameManager.h"
#include "engine/backend/sdl/DesktopRunner.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/store/KeyValueStore.h"
#include "host/library/AutoplayScreen.h"
#include "host/library/LauncherOptions.h"
#include "modes/RecordPlayer.h"
#include "screens/GameScreens.h"
#include "screens/ModeCards.h"
#include "screens/SceneChange.h"

namespace watchrun {

namespace {

// Frames the game may take, once every move is given, to reach its game
// over (the no-move text, the spiral fade, a bomb's explosion).
constexpr long kEndPatience = 60 * 60;
// Frames the main menu may take to come.
constexpr long kMenuPatience = 60 * 120;

// Returns an empty string when the folder cannot be made, which read() turns into its error.
// mkdtemp writes the chosen name over the X's, so it gets a writable copy that carries its own
// terminating zero.
std::string makePrivateDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-watch-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    return made ? made : "";
}

// `text` is set only on success and `why` only on failure. The size is checked before anything is
// loaded, so an oversized file costs no memory; one of exactly kMaxRecordBytes still passes.
bool readWholeFile(const std::string& path, std::string& text, std::string& why) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        why = "no such file";
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > gamerecord::kMaxRecordBytes) {
        why = ec ? "cannot be read" : "larger than " + std::to_string(gamerecord::kMaxRecordBytes / 1024) + " KiB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    // The copy above reads through the stream buffer, so the state of `in` tells whether the file
    // could be opened. An empty file passes with empty text and is left for readRecord() to judge.
    if (!in && !in.eof()) {
        why = "cannot be read";
        return false;
    }
    text = all.str();
    return true;
}

}  // namespace

// The time is written in UTC, so names sort by time whatever the machine's time zone. Time 0, mode
// 3, score 120 and serial 0 give "19700101-000000-mode3-120.vrec"; serial 2 puts "-2" before the
// ending.
std::string recordFileName(const gamerecord::GameRecord& r, long long unixTime, int serial) {
    const std::time_t t = static_cast<std::time_t>(unixTime);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string name = std::string(stamp) + "-mode" + std::to_string(r.mode) + "-" + std::to_string(r.result.score);
    if (serial > 0) name += "-" + std::to_string(serial);
    return name + ".vrec";
}

// Only a folder read() made itself is removed; one named by --data-dir leaves privateDir_ empty
// and stays. The store is closed before its folder goes, and the error code keeps remove_all from
// throwing out of the destructor.
WatchRun::~WatchRun() {
    if (privateDir_.empty()) return;
    vm::KeyValueStore::instance().close();
    std::error_code ec;
    std::filesystem::remove_all(privateDir_, ec);
}

// The private folder comes last, so a clash of options or a refused record leaves nothing behind
// on disk. Without --watch it succeeds and record_ stays empty, which is how prepare() and
// finish() know a plain run.
bool WatchRun::read(const LauncherOptions& o, std::string& dataDir, std::string& error) {
    if (o.watch.empty()) return true;
    if (o.autoplayGames > 0 || !o.replay.empty() || !o.record.empty() || o.strictAssets) {
        error = "--watch plays a record and does not go with --autoplay, --record, --replay or --strict-assets";
        return false;
    }
    path_ = o.watch;
    std::string text, why;
    if (!readWholeFile(path_, text, why)) {
        error = "--watch: " + quoteArgument(path_) + ": " + why;
        return false;
    }
    gamerecord::GameRecord record;
    if (!gamerecord::readRecord(text, record, why)) {
        error = "--watch: " + quoteArgument(path_) + ": " + why;
        return false;
    }
    record_ = std::move(record);
    if (dataDir.empty()) {
        privateDir_ = makePrivateDir();
        if (privateDir_.empty()) {
            error = "--watch: cannot make a private data folder";
            return false;
        }
        dataDir = privateDir_;
        // Set only together with the private folder; a watch run given its own --data-dir leaves
        // this alone.
        gamerecord::setWatchedApart(true);
    }
    return true;
}

// The two halves are independent: --records works in a plain run too, while the frame hook is
// added only when read() has kept a record.
bool WatchRun::prepare(const LauncherOptions& o, vm::desktop::RunOptions& run, std::string& error) {
    if (!o.records.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(o.records, ec);
        // The result of create_directories is not looked at, since this test decides: the path has
        // to be a folder that can be written to, whether new or already there.
        if (!std::filesystem::is_directory(o.records, ec) || access(o.records.c_str(), W_OK) != 0) {
            error = "--records: cannot write to the folder " + quoteArgument(o.records);
            return false;
        }
        recordsDir_ = std::filesystem::absolute(o.records, ec).string();
        // The folder is captured by value, so this listener does not depend on the WatchRun
        // object. The path was made absolute, so a later change of working directory does not move
        // the records.
        gamerecord::addFinishedListener([dir = recordsDir_](const gamerecord::GameRecord& r) {
            const long long now = static_cast<long long>(std::time(nullptr));
            std::string path;
            // Two games of the same mode and score that finish within one second would share a
            // name, so the serial rises until a name is free.
            for (int serial = 0; serial < 1000; ++serial) {
                path = dir + "/" + recordFileName(r, now, serial);
                std::error_code exists;
                if (!std::filesystem::exists(path, exists)) break;
            }
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << gamerecord::writeRecord(r);
            // Closing flushes the last bytes, so a full disk shows up in the test below. A failed
            // write is only logged and play goes on.
            out.close();
            if (!out) vm::logWarning("--records: could not write \"" + path + "\"");
        });
    }
    if (!record_) return true;
    // A handler already set on the run is kept and called first. The observer holds `this`, so the
    // WatchRun must outlive the run's frames.
    std::function<void()> before = run.afterLaunch;
    run.afterLaunch = [this, before] {
        if (before) before();
        vm::Director::getInstance()->addFrameObserver([this](uint64_t) { onFrame(); });
    };
    return true;
}

// Waits for the main menu, starts the game there, then looks each frame for a replay that is
// stuck. A normal finish does not come through here but through the listener set in begin().
void WatchRun::onFrame() {
    if (ended_) return;
    if (!started_) {
        if (!autoplay::mainMenu()) {
            if (++framesWaiting_ > kMenuPatience) {
                // Set before end(), because the empty difference passed there would otherwise read
                // as a match.
                menuNeverCame_ = true;
                end("");
            }
            return;
        }
        begin();
        return;
    }
    RecordPlayer& player = RecordPlayer::instance();
    if (!player.stalled().empty()) {
        end(player.stalled());
        return;
    }
    // The count starts only when the moves are done, since ++ is skipped until then. With a
    // patience of 3600 frames, the 3601st one ends the watch.
    if (player.movesDone() && ++framesAfterMoves_ > kEndPatience)
        end("the game did not end after the record's last move");
}

void WatchRun::begin() {
    started_ = true;
    const gamerecord::GameRecord& r = *record_;
    auto& store = vm::KeyValueStore::instance();
    // The record's game, not the tutorial or a rule card over it.
    store.setInt("guide", 1);
    screens::modecards::markSeen(r.mode);
    // Mode, seed and daily day are all set before createGameScreen() below, so the new game is
    // built from the record's values.
    MosaroGameManager::eCurGameMode = r.mode;
    MosaroGameManager::bBombLayer = r.mode == 3;
    gameseed::setNext(r.seed);
    if (r.daily) gamerecord::markNextDaily(*r.daily);
    listener_ = gamerecord::addFinishedListener([this](const gamerecord::GameRecord& done) {
        // A finished game with another seed or mode is not the replayed one and must not decide
        // the result.
        if (ended_ || !record_ || done.seed != record_->seed || done.mode != record_->mode) return;
        // An empty description means the results are equal. end() removes this listener from
        // within its own call.
        end(gamerecord::describeDifference(done.result, record_->result));
    });
    RecordPlayer::instance().start(r);
    if (!screens::replaceWithFade(screens::createGameScreen(r.mode))) end("the game screen could not be built");
}

// Each outcome passes through here once. Without onEnd_ the director is stopped and finish()
// reports later; with it the line and code are handed over now and frames keep coming, which is
// why onFrame() checks ended_ first.
void WatchRun::end(const std::string& difference) {
    ended_ = true;
    difference_ = difference;
    RecordPlayer::instance().stop();
    // Zero means no listener: the menu wait can run out before begin() has added one.
    if (listener_) gamerecord::removeFinishedListener(listener_);
    listener_ = 0;
    if (!onEnd_) {
        vm::Director::getInstance()->end();
        return;
    }
    if (menuNeverCame_) onEnd_(kWatchRefused, "velmora: --watch: the main menu never came");
    else if (!difference_.empty()) onEnd_(kWatchDiffers, "velmora: --watch: the replayed game differs: " + difference_);
    else onEnd_(0, "velmora: watch: the replayed game matches the record");
}

// Turns the outcome into the exit code; a plain run keeps its own. The menu case is tested first
// because its difference_ is empty.
int WatchRun::finish(int runCode) {
    if (!record_) return runCode;
    if (menuNeverCame_) {
        std::fprintf(stderr, "velmora: --watch: the main menu never came\n");
        return kWatchRefused;
    }
    // A run that stopped before the watch ended is a refusal (2) if it failed with a code, and a
    // difference (3) if it closed normally. Once the watch has ended, runCode no longer counts.
    if (!ended_ && runCode != 0) {
        std::fprintf(stderr, "velmora: --watch: the game could not be launched (exit code %d)\n", runCode);
        return kWatchRefused;
    }
    if (!ended_) {
        std::fprintf(stderr, "velmora: --watch: the run stopped before the game ended\n");
        return kWatchDiffers;
    }
    if (!difference_.empty()) {
        std::fprintf(stderr, "velmora: --watch: the replayed game differs: %s\n", difference_.c_str());
        return kWatchDiffers;
    }
    vm::logInfo("watch: the replayed game matches the record");
    return 0;
}

}  // namespace watchrun
