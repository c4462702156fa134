// SavedRecords: the fixed-size records that hold best scores and the games in
// progress. In memory they are plain structs of int32 fields; in the store
// each is exactly its bytes, little-endian, in field order, with no header,
// padding or checksum (encodeRecord/decodeRecord, whatever the host's byte
// order).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kBoardCells = 100;  // 10 x 10, cell (r, c) at r * 10 + c
constexpr int kEmptyCell = -1;
constexpr int kBombColor = 12;    // colour stored for a bomb in the bomb record

// A tray entry: (group, index) of a shape table entry.
struct STrayPair {
    int32_t group = 0;
    int32_t index = 0;
    bool operator==(const STrayPair&) const = default;
};

// "data"
struct SPlayerData {
    int32_t gameTimes = 0;
    int32_t gameMaxScore = 0;  // rotate best
    int32_t bombMaxScore = 0;  // bomb best
    int32_t themeType = 0;
    bool operator==(const SPlayerData&) const = default;
};

// "playerdatav2"
struct SPlayerDataV2 {
    int32_t timeMaxScore = 0;   // the classic screen's game after the tutorial
    int32_t hexMaxScore = 0;
    int32_t comboMaxScore = 0;  // classic best
    int32_t reserved = 0;  // never set by the game; kept as loaded
    bool operator==(const SPlayerDataV2&) const = default;
};

// "matrixdata" and "hexmodematrixdata"
struct SMatrixData {
    int32_t cells[kBoardCells];
    int32_t score = 0;
    STrayPair tray[3];
    SMatrixData();  // empty board: every cell -1, the rest 0
    bool operator==(const SMatrixData&) const = default;
};

// "rotatemodematrixdata"
struct SRotateMatrixData {
    int32_t cells[kBoardCells];
    int32_t score = 0;
    STrayPair tray[3];
    int32_t bottleCount = 0;
    int32_t bottleEnergy = 0;
    SRotateMatrixData();
    bool operator==(const SRotateMatrixData&) const = default;
};

// "combomodematrixdata" and "timemodematrixdata"
struct SComboMatrixData {
    int32_t cells[kBoardCells];
    int32_t score = 0;
    int32_t reserved = 0;  // never written by the game; kept as loaded
    STrayPair tray[3];
    int32_t barValue = 0;
    SComboMatrixData();
    bool operator==(const SComboMatrixData&) const = default;
};

struct SBombCell {
    int32_t color = kEmptyCell;  // -1 empty, 0-11 block, 12 bomb
    int32_t isBomb = 0;
    int32_t bombCount = 0;
    bool operator==(const SBombCell&) const = default;
};

// "bombmatrixdata"
struct SBombMatrixData {
    SBombCell cells[kBoardCells];  // each (-1, 0, 0) when empty
    int32_t score = 0;
    int32_t movesSinceBomb = 0;
    STrayPair tray[3];
    bool operator==(const SBombMatrixData&) const = default;
};

// Stored size of each record: its fields at 4 bytes each, nothing else. The
// codec works field by field, so these hold whatever the host's struct layout.
template <class R>
inline constexpr std::size_t kRecordBytes = 0;
template <> inline constexpr std::size_t kRecordBytes<SPlayerData> = 16;
template <> inline constexpr std::size_t kRecordBytes<SPlayerDataV2> = 16;
template <> inline constexpr std::size_t kRecordBytes<SMatrixData> = 428;
template <> inline constexpr std::size_t kRecordBytes<SRotateMatrixData> = 436;
template <> inline constexpr std::size_t kRecordBytes<SComboMatrixData> = 436;
template <> inline constexpr std::size_t kRecordBytes<SBombMatrixData> = 1232;

// Loading copies a stored value into a zeroed scratch area of this size first.
inline constexpr std::size_t kLoadScratchBytes = 2048;
static_assert(kRecordBytes<SBombMatrixData> <= kLoadScratchBytes);

// The in-memory structs match the stored layout on every host we build for;
// the codec does not rely on it.
static_assert(sizeof(SPlayerData) == 16);
static_assert(sizeof(SPlayerDataV2) == 16);
static_assert(sizeof(SMatrixData) == 428);
static_assert(sizeof(SRotateMatrixData) == 436);
static_assert(sizeof(SComboMatrixData) == 436);
static_assert(sizeof(SBombMatrixData) == 1232);

// Little-endian codec for the six record types above.
// `encodeRecord` gives exactly kRecordBytes<R> bytes.
// `decodeRecord` follows the loading rule: an empty value leaves the record
// unchanged; otherwise the value is copied into a zeroed scratch area and the
// record is read from its first kRecordBytes<R> bytes. A shorter value fills
// the first fields and zeroes the rest; a longer one (even past the scratch
// area) contributes only its first kRecordBytes<R> bytes.
template <class R>
std::vector<uint8_t> encodeRecord(const R& record);
template <class R>
void decodeRecord(const std::vector<uint8_t>& value, R& record);

// The writers' score rule: a current score of 0 (or less) keeps the score the
// record already holds, so a game saved before its first points keeps the
// stored one.
template <class R>
void writeRecordScore(R& record, int32_t currentScore) {
    if (currentScore > 0) record.score = currentScore;
}

// The numbers a game adds to and stores (scores, bottle counts, bottle
// energy) stop at the largest stored value instead of overflowing, however
// high a stored record started them. `step` is never negative.
constexpr int32_t addCapped(int32_t value, int32_t step) {
    constexpr int32_t kMax = INT32_MAX;
    return value > kMax - step ? kMax : value + step;
}
