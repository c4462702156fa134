// What the scores service needs to know of a game record before it plays it:
// the format version, mode, seed, daily date and the claimed result. The
// moves themselves are the game's business; the checker plays them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::scores {

inline constexpr size_t kMaxRecordBytes = 256 * 1024;

struct RecordResult {
    uint64_t score = 0;
    uint64_t lines = 0;
    uint64_t drops = 0;
    uint64_t hints = 0;
};

struct RecordHeader {
    int mode = -1;
    uint64_t seed = 0;
    std::string daily;  // "YYYY-MM-DD", empty when not a daily game
    RecordResult result;
};

struct RecordParse {
    std::optional<RecordHeader> header;
    std::string error;  // why the record was refused, when header is empty
};

// The modes a record may name: 0 classic, 1 rotate, 3 bomb, 4 hex.
bool isPlayableMode(int mode);

RecordParse parseRecordHeader(std::string_view text);

}  // namespace velmora::scores
