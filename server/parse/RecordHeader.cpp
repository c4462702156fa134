/*
 * Reads a record's text into a header: the text is cut into lines, the first must name the format,
 * the last non-empty one must be the result, and those between are scanned for mode, seed and
 * daily. Each refusal returns at once with a reason and no header. The daily check comes last,
 * because recomputing the seed with dailySeed needs both the date and the mode, which may stand in
 * either order.
 */
#include "server/parse/RecordHeader.h"

#include <vector>

#include "server/parse/DailySeed.h"
#include "server/parse/Digits.h"

namespace velmora::scores {
namespace {

// A record's numbers have at most the 20 digits of the largest 64-bit one.
bool parseUnsigned(std::string_view text, uint64_t& out) { return text.size() <= 20 && parseDigits(text, out); }

// Splits at each single space, so two spaces in a row yield an empty part and the caller's count
// check fails; a trailing space adds no part. The views point into the line's text and must not
// outlive it.
std::vector<std::string_view> splitSpaces(std::string_view line) {
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i < line.size()) {
        const size_t next = line.find(' ', i);
        const size_t end = next == std::string_view::npos ? line.size() : next;
        parts.push_back(line.substr(i, end - i));
        if (next == std::string_view::npos) break;
        i = next + 1;
    }
    return parts;
}

RecordParse refuse(std::string why) { return RecordParse{std::nullopt, std::move(why)}; }

}  // namespace

bool isPlayableMode(int mode) { return mode == 0 || mode == 1 || mode == 3 || mode == 4; }

RecordParse parseRecordHeader(std::string_view text) {
    if (text.size() > kMaxRecordBytes) return refuse("record is larger than 256 KiB");
    if (text.find('\r') != std::string_view::npos || text.find('\0') != std::string_view::npos) {
        return refuse("record holds a carriage return or NUL byte");
    }
    std::vector<std::string_view> lines;
    // With <=, a text ending in a newline still yields a final empty line, and an empty text
    // yields one empty line.
    for (size_t i = 0; i <= text.size();) {
        const size_t next = text.find('\n', i);
        const size_t end = next == std::string_view::npos ? text.size() : next;
        lines.push_back(text.substr(i, end - i));
        if (next == std::string_view::npos) break;
        i = next + 1;
    }
    if (lines.empty() || lines[0] != "velmora-record 1") return refuse("first line is not \"velmora-record 1\"");
    // One past the last non-empty line. Trailing blank lines are dropped but the first line is
    // kept, so a value of 1 means nothing follows the format line.
    size_t last = lines.size();
    while (last > 1 && lines[last - 1].empty()) --last;
    if (last <= 1) return refuse("record has no result line");

    RecordHeader header;
    bool haveMode = false, haveSeed = false, haveDaily = false;
    // Stops before lines[last - 1], the result line: with five lines of which the fifth is blank,
    // last is 4 and i takes 1 and 2.
    for (size_t i = 1; i + 1 < last; ++i) {
        const std::string_view line = lines[i];
        if (line.empty() || (line[0] >= '0' && line[0] <= '9')) continue;  // moves: the game's to read
        const auto parts = splitSpaces(line);
        const std::string_view key = parts[0];
        if (key == "mode") {
            uint64_t m = 0;
            // m > 4 is tested before the cast to int, which could otherwise turn a large number
            // such as 4294967296 into mode 0.
            if (haveMode || parts.size() != 2 || !parseUnsigned(parts[1], m) || m > 4 ||
                !isPlayableMode(static_cast<int>(m))) {
                return refuse("bad or repeated mode line");
            }
            header.mode = static_cast<int>(m);
            haveMode = true;
        } else if (key == "seed") {
            if (haveSeed || parts.size() != 2 || !parseUnsigned(parts[1], header.seed)) {
                return refuse("bad or repeated seed line");
            }
            haveSeed = true;
        } else if (key == "daily") {
            int y = 0, mo = 0, d = 0;
            if (haveDaily || parts.size() != 2 || !parseDate(std::string(parts[1]), y, mo, d)) {
                return refuse("bad or repeated daily line");
            }
            header.daily = std::string(parts[1]);
            haveDaily = true;
        } else if (key == "result") {
            return refuse("result line is not the last line");
        }
        // Other header lines are the game's to judge when it plays the record.
    }
    if (!haveMode) return refuse("record has no mode line");
    if (!haveSeed) return refuse("record has no seed line");
    const auto parts = splitSpaces(lines[last - 1]);
    if (parts.size() != 5 || parts[0] != "result" || !parseUnsigned(parts[1], header.result.score) ||
        !parseUnsigned(parts[2], header.result.lines) || !parseUnsigned(parts[3], header.result.drops) ||
        !parseUnsigned(parts[4], header.result.hints)) {
        return refuse("last line is not \"result SCORE LINES DROPS HINTS\"");
    }
    // The score is parsed as unsigned but must also fit a signed 64-bit integer, so
    // 9223372036854775807 is the largest accepted.
    if (header.result.score > static_cast<uint64_t>(INT64_MAX)) return refuse("score out of range");
    if (haveDaily) {
        int y = 0, mo = 0, d = 0;
        // This text already passed parseDate in the loop, so the return value needs no test.
        parseDate(header.daily, y, mo, d);
        if (dailySeed(y, mo, d, header.mode) != header.seed) return refuse("daily record's seed is not that day's");
    }
    return RecordParse{header, {}};
}

}  // namespace velmora::scores
