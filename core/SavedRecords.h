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
};

// "data"
struct SPlayerData {
    int32_t gameTimes = 0;
    int32_t gameMaxScore = 0;  // rotate best
    int32_t bombMaxScore = 0;  // bomb best
    int32_t themeType = 0;
};

// "playerdatav2"
struct SPlayerDataV2 {
    int32_t timeMaxScore = 0;   // the classic screen's game after the tutorial
    int32_t hexMaxScore = 0;
    int32_t comboMaxScore = 0;  // classic best
    int32_t reserved = 0;
};

// "matrixdata" and "hexmodematrixdata"
struct SMatrixData {
    int32_t cells[kBoardCells];
    int32_t score = 0;
    STrayPair tray[3];
    SMatrixData();
};

// "rotatemodematrixdata"
struct SRotateMatrixData {
    int32_t cells[kBoardCells];
    int32_t score = 0;
    STrayPair tray[3];
    int32_t bottleCount = 0;
    int32_t bottleEnergy = 0;
    SRotateMatrixData();
};

// "combomodematrixdata" and "timemodematrixdata"
struct SComboMatrixData {
    int32_t cells[kBoardCells];
    int32_t score = 0;
    int32_t reserved = 0;
    STrayPair tray[3];
    int32_t barValue = 0;
    SComboMatrixData();
};

struct SBombCell {
    int32_t color = kEmptyCell;  // -1 empty, 0-11 block, 12 bomb
    int32_t isBomb = 0;
    int32_t bombCount = 0;
};

// "bombmatrixdata"
struct SBombMatrixData {
    SBombCell cells[kBoardCells];
    int32_t score = 0;
    int32_t movesSinceBomb = 0;
    STrayPair tray[3];
};

static_assert(sizeof(SPlayerData) == 16);
static_assert(sizeof(SPlayerDataV2) == 16);
static_assert(sizeof(SMatrixData) == 428);
static_assert(sizeof(SRotateMatrixData) == 436);
static_assert(sizeof(SComboMatrixData) == 436);
static_assert(sizeof(SBombMatrixData) == 1232);

// Little-endian codec. `decodeRecord` follows the loading rule: the record is
// filled from the first bytes of the value, the rest is zero; bytes beyond the
// record are ignored. An empty value leaves the record unchanged.
template <class R>
std::vector<uint8_t> encodeRecord(const R& record);
template <class R>
void decodeRecord(const std::vector<uint8_t>& value, R& record);
