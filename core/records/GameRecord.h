// GameRecord: one finished game as its seed and the player's moves, so it
// can be played again through the turn flow at any window shape and checked
// against the result it carries. The text form is in docs/records.md:
//
//   velmora-record 1
//   mode 0
//   seed 17973981904594416919
//   daily 2027-01-03            (optional)
//   212 drop 1 4 5 0            (frame drop SLOT ROW COL TURNS)
//   530 bottle / 540 turn 2 / 600 pause / 700 resume / 720 hint
//   result 1250 4 31 1          (score lines drops hints)
//
// Frames count from the frame the game began (60 a second). The reader
// refuses anything else with one line saying where and why.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gamerecord {

constexpr int kFormatVersion = 1;
constexpr std::size_t kMaxRecordBytes = 256 * 1024;

struct Move {
    enum class Kind { Drop, Bottle, Turn, Pause, Resume, Hint };
    long frame = 0;
    Kind kind = Kind::Drop;
    int slot = 0;   // drop, turn: the tray slot 0-2
    int row = 0;    // drop: the board cell the piece's anchor lands on
    int col = 0;
    int turns = 0;  // drop: the piece's quarter turns since it was drawn (0-3)
    bool operator==(const Move&) const = default;
};

struct Result {
    uint32_t score = 0;
    uint32_t lines = 0;
    uint32_t drops = 0;
    uint32_t hints = 0;
    bool operator==(const Result&) const = default;
};

struct Date {
    int year = 0, month = 0, day = 0;
    bool operator==(const Date&) const = default;
};

struct GameRecord {
    int mode = 0;  // 0 classic, 1 rotate, 3 bomb, 4 hex
    uint64_t seed = 0;
    std::optional<Date> daily;
    std::vector<Move> moves;
    Result result;
    bool operator==(const GameRecord&) const = default;
};

std::string writeRecord(const GameRecord& record);
// False with a one-line reason ("line 4: ...") on anything but a record.
bool readRecord(std::string_view text, GameRecord& record, std::string& error);

// The first field that differs, as "score 120 (the record says 130)"; empty
// when the results are equal.
std::string describeDifference(const Result& replayed, const Result& recorded);

// The daily challenge's seed for a UTC date and a mode, the same on every
// device: splitmix64((year * 10000 + month * 100 + day) * 16 + mode).
uint64_t dailySeed(const Date& date, int mode);
std::string dateText(const Date& date);  // "2027-01-03"
bool parseDate(std::string_view text, Date& date);
bool validMode(int mode);

}  // namespace gamerecord
