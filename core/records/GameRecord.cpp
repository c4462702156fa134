/*
 * Turns a game record into line-based text and back, and derives the seed of a daily game from its
 * date and mode. The reader is strict: it takes the text line by line, splits each into words,
 * parses numbers in one spelling only, and reports the first problem with its line number. Mode
 * and seed must come before the moves, and the result ends the record. A daily record is accepted
 * only when its seed equals the one dailySeed computes, so that function is part of the format.
 * The caller's record is replaced only when the whole text has passed.
 */
#include "core/records/GameRecord.h"

#include <charconv>
#include <cstdio>

namespace gamerecord {

namespace {

// 5,184,000 frames, which is a day at 60 frames a second.
constexpr long kMaxFrame = 60L * 60 * 60 * 24;  // a day of play
constexpr std::size_t kMaxMoves = 200000;

// These words must stay the ones readMove accepts, or written records could not be read back. It
// refuses the "?" of a value outside the enum.
const char* kindName(Move::Kind k) {
    switch (k) {
        case Move::Kind::Drop: return "drop";
        case Move::Kind::Bottle: return "bottle";
        case Move::Kind::Turn: return "turn";
        case Move::Kind::Pause: return "pause";
        case Move::Kind::Resume: return "resume";
        case Move::Kind::Hint: return "hint";
    }
    return "?";
}

// The line's words, split on single spaces (no leading, trailing or double).
bool splitWords(std::string_view line, std::vector<std::string_view>& words) {
    words.clear();
    size_t start = 0;
    // The <= lets a trailing space yield one last empty word, which is refused: for "a " the
    // second pass starts at 2, the line's size.
    while (start <= line.size()) {
        const size_t end = line.find(' ', start);
        const std::string_view word = line.substr(start, end == std::string_view::npos ? line.size() - start : end - start);
        if (word.empty()) return false;
        words.push_back(word);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

// Accepts plain decimal digits that fit T. Twenty digits are enough for the largest 64-bit value,
// and from_chars refuses what is too big for the type: "4294967296" passes the length test but
// fails for a uint32_t.
template <class T>
bool number(std::string_view word, T& out) {
    if (word.empty() || word.size() > 20) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    // No leading zeros but "0" itself: one spelling per number.
    if (word.size() > 1 && word[0] == '0') return false;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size();
}

// May store a number in out even when it then fails the range, so out counts only after true.
bool inRange(std::string_view word, int low, int high, int& out) {
    return number(word, out) && out >= low && out <= high;
}

// Needs at least two words, which readRecord checks before the call. On false, why holds the
// reason and m may be half filled, so the caller must drop it.
bool readMove(const std::vector<std::string_view>& w, Move& m, std::string& why) {
    if (!number(w[0], m.frame) || m.frame > kMaxFrame) {
        why = "a move starts with its frame, a whole number up to " + std::to_string(kMaxFrame);
        return false;
    }
    const std::string_view kind = w[1];
    // The count includes the frame and the kind, so a drop has 6 words. "120 drop 1" has 3 and is
    // answered with the full form. It must pass before w[2] and later words are read.
    auto wants = [&](size_t count, const char* form) {
        if (w.size() == count) return true;
        why = std::string("\"") + std::string(kind) + "\" is written \"FRAME " + form + "\"";
        return false;
    };
    if (kind == "drop") {
        m.kind = Move::Kind::Drop;
        if (!wants(6, "drop SLOT ROW COL TURNS")) return false;
        // Only the ranges are checked here, not whether the piece fits the board at that moment.
        if (!inRange(w[2], 0, 2, m.slot) || !inRange(w[3], 0, 9, m.row) || !inRange(w[4], 0, 9, m.col) ||
            !inRange(w[5], 0, 3, m.turns)) {
            why = "a drop wants a slot 0-2, a row and a column 0-9 and turns 0-3";
            return false;
        }
        return true;
    }
    if (kind == "turn") {
        m.kind = Move::Kind::Turn;
        if (!wants(3, "turn SLOT")) return false;
        if (!inRange(w[2], 0, 2, m.slot)) {
            why = "a turn wants a slot 0-2";
            return false;
        }
        return true;
    }
    const std::pair<const char*, Move::Kind> plain[] = {
        {"bottle", Move::Kind::Bottle}, {"pause", Move::Kind::Pause}, {"resume", Move::Kind::Resume},
        {"hint", Move::Kind::Hint}};
    for (const auto& [name, k] : plain)
        if (kind == name) {
            m.kind = k;
            return wants(2, name);
        }
    // The foreign word is cut to 20 characters to keep the message short.
    why = "unknown move \"" + std::string(kind.substr(0, 20)) + "\" (drop, bottle, turn, pause, resume or hint)";
    return false;
}

}  // namespace

// Mode 2 is a gap in the numbering, so a plain 0 to 4 range test would be wrong.
bool validMode(int mode) { return mode == 0 || mode == 1 || mode == 3 || mode == 4; }

std::string dateText(const Date& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

// Leaves d untouched unless the text is a real calendar date from 2000 on.
bool parseDate(std::string_view t, Date& d) {
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
    auto digits = [&](size_t at, size_t n, int& out) {
        out = 0;
        for (size_t i = at; i < at + n; ++i) {
            if (t[i] < '0' || t[i] > '9') return false;
            out = out * 10 + (t[i] - '0');
        }
        return true;
    };
    Date r;
    if (!digits(0, 4, r.year) || !digits(5, 2, r.month) || !digits(8, 2, r.day)) return false;
    // February has 29 days here; the leap year test below takes the day back in other years.
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (r.year < 2000 || r.month < 1 || r.month > 12 || r.day < 1 || r.day > kDays[r.month - 1]) return false;
    // 2000 is a leap year because 400 divides it; 2100 is not.
    const bool leap = (r.year % 4 == 0 && r.year % 100 != 0) || r.year % 400 == 0;
    if (r.month == 2 && r.day == 29 && !leap) return false;
    d = r;
    return true;
}

// Date and mode form one number with the mode in the low four bits: 2024-03-01 in mode 3 gives
// 20240301 * 16 + 3 = 323844819. The mixing steps are reversible, so different inputs keep
// different seeds. Changing any constant makes readRecord refuse existing daily records.
uint64_t dailySeed(const Date& d, int mode) {
    const uint64_t x = static_cast<uint64_t>(d.year * 10000 + d.month * 100 + d.day) * 16 + static_cast<uint64_t>(mode);
    uint64_t z = x + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Writes the lines in an order readRecord accepts, but checks nothing itself: an invalid mode or
// unordered frames are written as they are.
std::string writeRecord(const GameRecord& r) {
    std::string out = "velmora-record " + std::to_string(kFormatVersion) + "\n";
    out += "mode " + std::to_string(r.mode) + "\n";
    out += "seed " + std::to_string(r.seed) + "\n";
    if (r.daily) out += "daily " + dateText(*r.daily) + "\n";
    for (const Move& m : r.moves) {
        out += std::to_string(m.frame) + " " + kindName(m.kind);
        // Only drops and turns carry arguments, matching the 6 and 3 words readMove wants; the
        // other kinds end after their name.
        if (m.kind == Move::Kind::Drop)
            out += " " + std::to_string(m.slot) + " " + std::to_string(m.row) + " " + std::to_string(m.col) + " " +
                   std::to_string(m.turns);
        else if (m.kind == Move::Kind::Turn)
            out += " " + std::to_string(m.slot);
        out += "\n";
    }
    out += "result " + std::to_string(r.result.score) + " " + std::to_string(r.result.lines) + " " +
           std::to_string(r.result.drops) + " " + std::to_string(r.result.hints) + "\n";
    return out;
}

bool readRecord(std::string_view text, GameRecord& record, std::string& error) {
    if (text.size() > kMaxRecordBytes) {
        error = "the record is larger than " + std::to_string(kMaxRecordBytes / 1024) + " KiB";
        return false;
    }
    GameRecord r;
    bool haveMode = false, haveSeed = false, haveResult = false, inMoves = false;
    long lastFrame = 0;
    size_t lineNo = 0, pos = 0;
    // The words are views into text and are replaced on each line, so whatever must last is copied
    // out.
    std::vector<std::string_view> words;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (pos < text.size()) {
        const size_t end = text.find('\n', pos);
        // Requiring the final line end exposes a cut-off text: "result 12" could be the start of
        // "result 1234".
        if (end == std::string_view::npos) {
            ++lineNo;
            return fail("the last line has no line end");
        }
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // A carriage return is below 0x20, so text with Windows line ends is refused as well.
        for (char c : line)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
                return fail("a record holds printable ASCII only");
        // Blank lines are skipped before the result test, so they may even follow the result, but
        // the first line must be the header.
        if (line.empty()) {
            if (lineNo == 1) return fail("a record starts with \"velmora-record 1\"");
            continue;
        }
        if (haveResult) return fail("nothing may follow the result line");
        if (!splitWords(line, words)) return fail("words are separated by one space");
        if (lineNo == 1) {
            if (words.size() != 2 || words[0] != "velmora-record") return fail("a record starts with \"velmora-record 1\"");
            if (words[1] != "1") return fail("format version " + std::string(words[1].substr(0, 20)) + " is not known (this game reads 1)");
            continue;
        }
        const std::string_view key = words[0];
        if (key == "result") {
            if (!haveMode || !haveSeed) return fail("the result comes after the mode and the seed");
            if (words.size() != 5 || !number(words[1], r.result.score) || !number(words[2], r.result.lines) ||
                !number(words[3], r.result.drops) || !number(words[4], r.result.hints))
                return fail("the result is \"result SCORE LINES DROPS HINTS\", four whole numbers");
            haveResult = true;
            continue;
        }
        // A leading digit marks a move; the named keys all start with a letter.
        if (!key.empty() && key[0] >= '0' && key[0] <= '9') {
            if (!haveMode || !haveSeed) return fail("moves come after the mode and the seed");
            if (words.size() < 2) return fail("a move is \"FRAME KIND ...\"");
            Move m;
            std::string why;
            if (!readMove(words, m, why)) return fail(why);
            // Equal frames pass, so several moves may share a frame.
            if (m.frame < lastFrame) return fail("moves are in the order of their frames");
            if (r.moves.size() >= kMaxMoves) return fail("more moves than any game has");
            lastFrame = m.frame;
            r.moves.push_back(m);
            inMoves = true;
            continue;
        }
        // Mode, seed and daily may come in any order among themselves, but all before the first
        // move.
        if (inMoves) return fail("\"" + std::string(key.substr(0, 20)) + "\" after the moves (only the result may follow them)");
        if (key == "mode") {
            if (haveMode) return fail("a second mode line");
            if (words.size() != 2 || !number(words[1], r.mode) || !validMode(r.mode))
                return fail("the mode is 0 (classic), 1 (rotate), 3 (bomb) or 4 (hex)");
            haveMode = true;
        } else if (key == "seed") {
            if (haveSeed) return fail("a second seed line");
            if (words.size() != 2 || !number(words[1], r.seed))
                return fail("the seed is a whole number from 0 to 18446744073709551615");
            haveSeed = true;
        } else if (key == "daily") {
            Date d;
            if (r.daily) return fail("a second daily line");
            if (words.size() != 2 || !parseDate(words[1], d)) return fail("the daily line is \"daily YYYY-MM-DD\"");
            r.daily = d;
        } else {
            return fail("unknown key \"" + std::string(key.substr(0, 20)) + "\" (a version 1 record has mode, seed, daily, moves and result)");
        }
    }
    // Problems found at the end are reported one past the last line read. Empty text never entered
    // the loop, so the count is 1 here.
    ++lineNo;
    if (lineNo == 1) return fail("the record is empty");
    if (!haveMode) return fail("no mode line");
    if (!haveSeed) return fail("no seed line");
    if (!haveResult) return fail("no result line (the record ends too soon)");
    // Possible only now, since the daily line may stand before the mode or the seed.
    if (r.daily && dailySeed(*r.daily, r.mode) != r.seed)
        return fail("the seed is not the daily seed of " + dateText(*r.daily) + " in mode " + std::to_string(r.mode));
    record = std::move(r);
    return true;
}

// Names only the first field that differs, in the order of the table, and returns an empty string
// when all four agree. Replayed 120 against recorded 100 gives "score 120 (the record says 100)".
std::string describeDifference(const Result& replayed, const Result& recorded) {
    const std::pair<const char*, uint32_t Result::*> fields[] = {
        {"score", &Result::score}, {"lines", &Result::lines}, {"drops", &Result::drops}, {"hints", &Result::hints}};
    for (const auto& [name, field] : fields)
        if (replayed.*field != recorded.*field)
            return std::string(name) + " " + std::to_string(replayed.*field) + " (the record says " +
                   std::to_string(recorded.*field) + ")";
    return "";
}

}  // namespace gamerecord
