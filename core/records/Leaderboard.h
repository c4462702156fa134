// Leaderboard: the records of this device's best games, ten per mode, and
// of its last ten games, kept in the store under their own keys
// ("bestgames<mode>.<rank>", "lastgames.<n>"), one record a key so a
// damaged one is dropped (with one warning) and never stops the others.
// Each entry is "entry UNIXTIME" then the record's text; a record longer
// than kMaxEntryBytes is kept without its moves (its row shows, it cannot
// be watched), so the keys stay bounded.
// Depends on: engine store, core/records/GameRecord.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/records/GameRecord.h"

namespace leaderboard {

constexpr int kKept = 10;
constexpr std::size_t kMaxEntryBytes = 64 * 1024;

struct Entry {
    gamerecord::GameRecord record;
    long long when = 0;      // seconds since 1970 (UTC)
    bool watchable = true;   // the moves are kept
    bool operator==(const Entry&) const = default;
};

// The mode's best, highest score first (an earlier game first on a tie).
std::vector<Entry> best(int mode);
// The last games, newest first.
std::vector<Entry> last();
// The best daily-challenge games, one per day and mode, newest day first.
std::vector<Entry> dailyBest(int mode);

// Keeps a finished game: among the last games, and among its mode's best
// (and its day's best) when it makes them. Answers its rank among the
// mode's best, 1 to kKept, or 0 when it is not among them. Staged in the
// store; the caller commits.
int add(const gamerecord::GameRecord& record, long long when);

// Entry text and back (false for a damaged one).
std::string entryText(const Entry& entry);
bool parseEntry(const std::string& text, Entry& entry);

}  // namespace leaderboard
