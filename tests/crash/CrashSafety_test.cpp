// Crash-safe saves: the launcher plays headless in autoplay on one data
// folder and is killed with SIGKILL at random moments (a fixed seed picks
// them and the modes), then started again on the same folder, over and over.
// While it runs, the store is read from outside after every few
// milliseconds (each read is one committed state). After every kill:
//   - the store opens and passes SQLite's integrity check;
//   - every record is whole: its exact size, its cells and counters in range;
//   - the store holds the last committed state seen before the kill or a
//     newer one, never an older one; a torn save would show as a record of
//     the wrong size or with cells out of range;
//   - best scores never go down, over the whole test.
// The kill moments come from a fixed seed, within a range set by how fast
// the first run reaches play on this machine. VELMORA_CRASH_KILLS changes
// the number of kills for a longer local run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/SavedRecords.h"
#include "tests/replay/LauncherProcess.h"
#include "tests/support/HeadlessEngine.h"

namespace {

using Blob = std::vector<uint8_t>;
using StoreState = std::map<std::string, Blob>;  // every row: key -> type byte + value

struct RecordKind {
    const char* key;
    size_t bytes;
};
const RecordKind kRecords[] = {
    {"data", kRecordBytes<SPlayerData>},
    {"playerdatav2", kRecordBytes<SPlayerDataV2>},
    {"matrixdata", kRecordBytes<SMatrixData>},
    {"hexmodematrixdata", kRecordBytes<SMatrixData>},
    {"rotatemodematrixdata", kRecordBytes<SRotateMatrixData>},
    {"combomodematrixdata", kRecordBytes<SComboMatrixData>},
    {"timemodematrixdata", kRecordBytes<SComboMatrixData>},
    {"bombmatrixdata", kRecordBytes<SBombMatrixData>},
};

int32_t fieldOf(const Blob& row, size_t field) {
    // The row starts with its type byte; fields are little-endian int32.
    const size_t at = 1 + field * 4;
    if (row.size() < at + 4) return 0;
    return static_cast<int32_t>(uint32_t(row[at]) | uint32_t(row[at + 1]) << 8 | uint32_t(row[at + 2]) << 16 |
                                uint32_t(row[at + 3]) << 24);
}

// Reads every row as the next launch would; false while the store is not
// there yet or is busy. A kill inside a transaction leaves a hot rollback
// journal that only a connection that may write can roll back (a read-only
// one is refused with SQLITE_READONLY_ROLLBACK); this one writes nothing else.
bool readStore(const std::string& file, StoreState& state, std::string* integrity = nullptr) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 2000);
    bool ok = true;
    if (integrity) {
        sqlite3_stmt* check = nullptr;
        ok = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
             sqlite3_step(check) == SQLITE_ROW;
        if (ok) *integrity = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        sqlite3_finalize(check);
    }
    sqlite3_stmt* rows = nullptr;
    state.clear();
    if (ok && sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv", -1, &rows, nullptr) == SQLITE_OK) {
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
            Blob row{static_cast<uint8_t>(sqlite3_column_int(rows, 1))};
            if (sqlite3_column_type(rows, 2) == SQLITE_INTEGER) {
                const int64_t v = sqlite3_column_int64(rows, 2);
                for (int i = 0; i < 8; ++i) row.push_back(static_cast<uint8_t>(v >> (8 * i)));
            } else {
                const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(rows, 2));
                row.insert(row.end(), p, p + sqlite3_column_bytes(rows, 2));
            }
            state[reinterpret_cast<const char*>(sqlite3_column_text(rows, 0))] = row;
        }
        ok = rc == SQLITE_DONE;
    } else {
        ok = false;
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return ok;
}

// A whole record: exact size, cells in range, a score that is not negative.
std::string recordProblem(const StoreState& state) {
    for (const RecordKind& kind : kRecords) {
        auto it = state.find(kind.key);
        if (it == state.end()) continue;  // not saved yet
        const Blob& row = it->second;
        if (row.size() != kind.bytes + 1)
            return std::string(kind.key) + " has " + std::to_string(row.size() - 1) + " bytes";
        const std::string key = kind.key;
        if (key == "bombmatrixdata") {
            for (size_t cell = 0; cell < kBoardCells; ++cell) {
                const int32_t color = fieldOf(row, cell * 3), bomb = fieldOf(row, cell * 3 + 1);
                if (color < -1 || color > 12 || (bomb != 0 && bomb != 1))
                    return key + " cell " + std::to_string(cell) + " is not a cell";
            }
            if (fieldOf(row, 300) < 0) return key + " has a negative score";
        } else if (kind.bytes > 16) {
            for (size_t cell = 0; cell < kBoardCells; ++cell)
                if (fieldOf(row, cell) < -1 || fieldOf(row, cell) > 12)
                    return key + " cell " + std::to_string(cell) + " is not a cell";
            if (fieldOf(row, 100) < 0) return key + " has a negative score";
        }
    }
    return "";
}

// Every best score the records hold: rotate and bomb in "data", classic,
// hex and the tutorial's classic in "playerdatav2".
std::vector<int32_t> bestScores(const StoreState& state) {
    std::vector<int32_t> best(5, 0);
    if (auto it = state.find("data"); it != state.end()) {
        best[0] = fieldOf(it->second, 1);
        best[1] = fieldOf(it->second, 2);
    }
    if (auto it = state.find("playerdatav2"); it != state.end()) {
        best[2] = fieldOf(it->second, 0);
        best[3] = fieldOf(it->second, 1);
        best[4] = fieldOf(it->second, 2);
    }
    return best;
}

class CrashSafetyTest : public ::testing::Test {
protected:
    testsupport::TempDir dir_;
    std::string storeFile() const { return dir_.path() + "/data/store.sqlite"; }

    // A state read from outside: recorded in order, its best scores checked.
    void observe(const StoreState& state, const std::string& when) {
        if (state.empty()) return;
        if (seen_.empty() || seen_.back() != state) seen_.push_back(state);
        const std::vector<int32_t> best = bestScores(state);
        for (size_t i = 0; i < best.size(); ++i) {
            EXPECT_GE(best[i], best_[i]) << "best score " << i << " went down " << when;
            best_[i] = std::max(best_[i], best[i]);
        }
    }

    std::vector<StoreState> seen_;  // distinct committed states, in order
    std::vector<int32_t> best_ = std::vector<int32_t>(5, 0);
};

TEST_F(CrashSafetyTest, KilledAtRandomMomentsTheStoreKeepsWholeCommittedRecords) {
    int kills = 20;
    if (const char* env = std::getenv("VELMORA_CRASH_KILLS")) kills = std::max(1, std::atoi(env));
    std::mt19937 rng(20261223);
    const int modes[] = {0, 1, 3, 4};
    int survived = 0, lost = 0;
    // The first run is killed right after its first save from a game in
    // play; how long that took (it depends on the machine and the build)
    // sets the range of the random kill moments of the others, so they fall
    // in start-up, loading and play alike.
    int rangeMs = 0;

    for (int k = 0; k < kills; ++k) {
        const int mode = modes[k % 4];
        const int delay = k == 0 ? 60000 : std::uniform_int_distribution<int>(50, rangeMs)(rng);
        SCOPED_TRACE("kill " + std::to_string(k + 1) + ", mode " + std::to_string(mode) + ", after " +
                     (k == 0 ? std::string("its first save in play") : std::to_string(delay) + " ms"));
        launchertest::LauncherProcess game(
            {"--headless", "--mute", "--autoplay", "1000", "--mode", std::to_string(mode), "--seed", std::to_string(k),
             "--data-dir", dir_.path() + "/data"},
            dir_.path() + "/run.txt");
        ASSERT_TRUE(game.started());
        const auto start = std::chrono::steady_clock::now();
        const auto killAt = start + std::chrono::milliseconds(delay);
        StoreState lastSeen;
        int changes = 0;
        while (std::chrono::steady_clock::now() < killAt && game.running() && (k > 0 || changes < 2)) {
            StoreState now;
            if (readStore(storeFile(), now)) {
                observe(now, "while running");
                if (now != lastSeen) ++changes;
                lastSeen = now;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (k == 0) {
            ASSERT_GE(changes, 2) << "no save in a minute of play";
            const auto took = std::chrono::steady_clock::now() - start;
            rangeMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()) + 1500;
        }
        ASSERT_TRUE(game.running()) << "the game ended on its own:\n"
                                    << launchertest::readFile(dir_.path() + "/run.txt");
        game.kill(SIGKILL);
        const launchertest::Finished end = game.wait();
        ASSERT_EQ(end.signal, SIGKILL);
        EXPECT_EQ(end.output.find("damaged"), std::string::npos) << end.output;

        StoreState after;
        std::string integrity;
        if (!readStore(storeFile(), after, &integrity)) {
            // Killed before the store was made: nothing was committed yet.
            EXPECT_TRUE(seen_.empty()) << "the store no longer opens";
            continue;
        }
        EXPECT_EQ(integrity, "ok");
        const std::string problem = recordProblem(after);
        EXPECT_EQ(problem, "") << "a record is not whole";
        // The last state seen before the kill, or one committed after it;
        // never one from before it.
        if (!lastSeen.empty() && after != lastSeen) {
            bool older = false;
            for (const StoreState& s : seen_) older = older || s == after;
            EXPECT_FALSE(older) << "the store went back to an older state";
            if (older) ++lost;
        }
        observe(after, "after the kill");
        if (problem.empty()) ++survived;
    }
    // A last clean run opens the store and plays on.
    const launchertest::Finished clean =
        launchertest::runLauncher({"--headless", "--mute", "--autoplay", "1", "--mode", "3", "--seed", "1", "--frames",
                                   "600", "--data-dir", dir_.path() + "/data"},
                                  dir_.path() + "/clean.txt");
    EXPECT_EQ(clean.exitCode, 0) << clean.output;
    EXPECT_EQ(clean.output.find("damaged"), std::string::npos) << clean.output;
    StoreState final;
    ASSERT_TRUE(readStore(storeFile(), final));
    EXPECT_EQ(recordProblem(final), "");
    observe(final, "after the clean run");
    EXPECT_GT(seen_.size(), 2u) << "the runs never saved anything";
    RecordProperty("kills_survived", survived);
    RecordProperty("records_lost", lost);
    std::printf("%d kills survived, %d records lost, %zu committed states seen\n", survived, lost, seen_.size());
}

}  // namespace
