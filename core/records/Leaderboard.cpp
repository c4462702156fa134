/*
 * Keeps short lists of finished games in the store, one entry a key: the latest games, each mode's
 * highest scores and each mode's daily games. add drives it all: it loads a list, puts the new
 * game in, orders and cuts it, then writes the list back over the same keys. Entries pass through
 * entryText and parseEntry both ways, so what one writes the other must accept.
 */
#include "core/records/Leaderboard.h"

#include <algorithm>
#include <charconv>
#include <tuple>

#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"

namespace leaderboard {

namespace {

std::string bestKey(int mode, int i) { return "bestgames" + std::to_string(mode) + "." + std::to_string(i); }
std::string lastKey(int i) { return "lastgames." + std::to_string(i); }
std::string dailyKey(int mode, int i) { return "dailygames" + std::to_string(mode) + "." + std::to_string(i); }

template <class KeyOf>
std::vector<Entry> loadList(KeyOf keyOf) {
    auto& store = vm::KeyValueStore::instance();
    std::vector<Entry> out;
    for (int i = 0; i < kKept; ++i) {
        const std::string key = keyOf(i);
        const std::string text = store.getString(key);
        // An empty or damaged slot is skipped, so the list closes up and an entry's index can be
        // lower than its key's number.
        if (text.empty()) continue;
        Entry e;
        if (parseEntry(text, e))
            out.push_back(std::move(e));
        else
            vm::logWarning("leaderboard: the kept game under \"" + key + "\" is damaged and was dropped");
    }
    return out;
}

template <class KeyOf>
void storeList(const std::vector<Entry>& list, KeyOf keyOf) {
    auto& store = vm::KeyValueStore::instance();
    // All kKept keys are written, those past the list's end with an empty text. Otherwise a list
    // that got shorter would leave old entries behind it.
    for (int i = 0; i < kKept; ++i)
        store.setString(keyOf(i), i < static_cast<int>(list.size()) ? entryText(list[static_cast<size_t>(i)]) : "");
}

bool higher(const Entry& a, const Entry& b) {
    if (a.record.result.score != b.record.result.score) return a.record.result.score > b.record.result.score;
    return a.when < b.when;
}

bool sameDay(const Entry& a, const Entry& b) { return a.record.daily && b.record.daily && *a.record.daily == *b.record.daily; }

}  // namespace

std::string entryText(const Entry& e) {
    std::string text = "entry " + std::to_string(e.when) + "\n" + gamerecord::writeRecord(e.record);
    // The limit counts the "entry" line too, because parseEntry measures the whole text against
    // the same number.
    if (e.watchable && text.size() <= kMaxEntryBytes) return text;
    gamerecord::GameRecord bare = e.record;
    bare.moves.clear();
    return "entry " + std::to_string(e.when) + " nomoves\n" + gamerecord::writeRecord(bare);
}

bool parseEntry(const std::string& text, Entry& e) {
    if (text.size() > kMaxEntryBytes) return false;
    const size_t end = text.find('\n');
    if (end == std::string::npos || text.compare(0, 6, "entry ") != 0) return false;
    std::string head = text.substr(6, end - 6);
    Entry r;
    const std::string kNoMoves = " nomoves";
    // "1700000000 nomoves" loses its last 8 characters and leaves the number. The strict > asks
    // for at least one character before the suffix.
    if (head.size() > kNoMoves.size() && head.compare(head.size() - kNoMoves.size(), kNoMoves.size(), kNoMoves) == 0) {
        r.watchable = false;
        head.resize(head.size() - kNoMoves.size());
    }
    const auto [p, ec] = std::from_chars(head.data(), head.data() + head.size(), r.when);
    // from_chars stops at the first character that is no digit, so the check on p is what refuses
    // "12x".
    if (ec != std::errc() || p != head.data() + head.size() || head.empty() || r.when < 0) return false;
    std::string why;
    if (!gamerecord::readRecord(std::string_view(text).substr(end + 1), r.record, why)) return false;
    // Assigned only after the record has been read, so a failure leaves the caller's entry as it
    // was.
    e = std::move(r);
    return true;
}

std::vector<Entry> best(int mode) { return loadList([mode](int i) { return bestKey(mode, i); }); }
std::vector<Entry> last() { return loadList(lastKey); }
std::vector<Entry> dailyBest(int mode) { return loadList([mode](int i) { return dailyKey(mode, i); }); }

int add(const gamerecord::GameRecord& record, long long when) {
    const Entry entry{record, when, true};

    std::vector<Entry> recent = last();
    recent.insert(recent.begin(), entry);
    if (recent.size() > static_cast<size_t>(kKept)) recent.resize(kKept);
    storeList(recent, lastKey);

    if (record.daily) {
        std::vector<Entry> days = dailyBest(record.mode);
        auto same = std::find_if(days.begin(), days.end(), [&](const Entry& d) { return sameDay(d, entry); });
        // One entry a day: a second game of the same day replaces the kept one only with a higher
        // score, or on a tie with an earlier time.
        if (same == days.end())
            days.push_back(entry);
        else if (higher(entry, *same))
            *same = entry;
        // Ordered by date and not by score, so the cut to kKept drops the oldest day.
        std::sort(days.begin(), days.end(), [](const Entry& a, const Entry& b) {
            const auto& x = *a.record.daily;
            const auto& y = *b.record.daily;
            return std::tie(x.year, x.month, x.day) > std::tie(y.year, y.month, y.day);
        });
        if (days.size() > static_cast<size_t>(kKept)) days.resize(kKept);
        storeList(days, [mode = record.mode](int i) { return dailyKey(mode, i); });
    }

    std::vector<Entry> top = best(record.mode);
    top.push_back(entry);
    std::stable_sort(top.begin(), top.end(), higher);
    const auto at = std::find(top.begin(), top.end(), entry);
    // The rank is taken before the cut: with ten better games kept, the new one sits at index 10,
    // gets rank 11, is cut off and answers 0.
    const int rank = static_cast<int>(at - top.begin()) + 1;
    if (top.size() > static_cast<size_t>(kKept)) top.resize(kKept);
    storeList(top, [mode = record.mode](int i) { return bestKey(mode, i); });
    return rank <= kKept ? rank : 0;
}

}  // namespace leaderboard
