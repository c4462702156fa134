// MosaroGameManager, saved records: the eight record members, loading and
// saving them through the key-value store, and the valid and reset rules of
// the board records. Depends on SavedRecords (codec) and engine/store.
#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/MosaroGameManager.h"
#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"

SPlayerData MosaroGameManager::playerData;
SPlayerDataV2 MosaroGameManager::playerDataV2;
SMatrixData MosaroGameManager::playerMatrixData;
SComboMatrixData MosaroGameManager::playerComboMatrixData;
SRotateMatrixData MosaroGameManager::playerRotateModeMatrixData;
SComboMatrixData MosaroGameManager::playerTimeMatrixData;
SBombMatrixData MosaroGameManager::playerBombMatrixData;
SMatrixData MosaroGameManager::playerHexMatrixData;
MosaroGameManager::RecordSavedHook MosaroGameManager::onRecordSaved = nullptr;

// Stored sizes in key order: data, matrixdata, bombmatrixdata, playerdatav2,
// timemodematrixdata, hexmodematrixdata, combomodematrixdata,
// rotatemodematrixdata.
static_assert(kRecordBytes<decltype(MosaroGameManager::playerData)> == 16);
static_assert(kRecordBytes<decltype(MosaroGameManager::playerMatrixData)> == 428);
static_assert(kRecordBytes<decltype(MosaroGameManager::playerBombMatrixData)> == 1232);
static_assert(kRecordBytes<decltype(MosaroGameManager::playerDataV2)> == 16);
static_assert(kRecordBytes<decltype(MosaroGameManager::playerTimeMatrixData)> == 436);
static_assert(kRecordBytes<decltype(MosaroGameManager::playerHexMatrixData)> == 428);
static_assert(kRecordBytes<decltype(MosaroGameManager::playerComboMatrixData)> == 436);
static_assert(kRecordBytes<decltype(MosaroGameManager::playerRotateModeMatrixData)> == 436);

namespace {

// Colours a board cell may hold: -1 empty, else the shape groups of its
// board (12 square groups, 7 hex groups); the bomb record also stores 12
// for a bomb.
constexpr int32_t kSquareColours = 12;
constexpr int32_t kHexColours = 7;

std::string field(const char* name, int32_t v) { return std::string(name) + " " + std::to_string(v); }

template <class R>
std::string boardProblem(const R& r, int32_t colours) {
    for (std::size_t i = 0; i < std::size(r.cells); ++i)
        if (r.cells[i] < kEmptyCell || r.cells[i] >= colours) return field(("cell " + std::to_string(i)).c_str(), r.cells[i]);
    if (r.score < 0) return field("score", r.score);
    return {};
}

// The first field a game could never have written, or empty. Board records
// are judged whole (a game cannot be resumed from part of one); tray pairs
// are not judged here, the layers draw a new piece for an unknown one.
std::string outOfRange(const char* key, const SMatrixData& r) {
    return boardProblem(r, std::string(key) == "hexmodematrixdata" ? kHexColours : kSquareColours);
}
std::string outOfRange(const char*, const SRotateMatrixData& r) {
    if (std::string p = boardProblem(r, kSquareColours); !p.empty()) return p;
    if (r.bottleCount < 0) return field("bottle count", r.bottleCount);
    if (r.bottleEnergy < 0) return field("bottle energy", r.bottleEnergy);
    return {};
}
std::string outOfRange(const char* key, const SComboMatrixData& r) {
    if (std::string p = boardProblem(r, kSquareColours); !p.empty()) return p;
    // The time record's bar is kept as loaded; the classic bottle holds 0-120.
    if (std::string(key) == "combomodematrixdata" && (r.barValue < 0 || r.barValue > 120))
        return field("bottle content", r.barValue);
    return {};
}
std::string outOfRange(const char*, const SBombMatrixData& r) {
    for (std::size_t i = 0; i < std::size(r.cells); ++i) {
        const SBombCell& c = r.cells[i];
        // A bomb's count is kept within 1-9 by the bomb layer, with its own warning.
        if (c.color < kEmptyCell || c.color > kBombColor || (c.isBomb != 0 && c.isBomb != 1))
            return "cell " + std::to_string(i) + " (" + std::to_string(c.color) + ", " + std::to_string(c.isBomb) + ")";
    }
    if (r.score < 0) return field("score", r.score);
    return {};
}

// Best scores: a negative one is dropped alone (to 0), the others stay.
template <class R>
void dropNegativeBests(const char* key, R& r, std::initializer_list<std::pair<const char*, int32_t R::*>> bests) {
    std::string dropped;
    for (const auto& [name, member] : bests)
        if (r.*member < 0) {
            dropped += (dropped.empty() ? "" : ", ") + field(name, r.*member);
            r.*member = 0;
        }
    if (!dropped.empty())
        vm::logWarning("saved record \"" + std::string(key) + "\": " + dropped + " out of range; set to 0");
}

void checkLoaded(const char* key, SPlayerData& r) {
    dropNegativeBests(key, r, {{"rotate best", &SPlayerData::gameMaxScore}, {"bomb best", &SPlayerData::bombMaxScore}});
}
void checkLoaded(const char* key, SPlayerDataV2& r) {
    dropNegativeBests(key, r,
                      {{"fifth best", &SPlayerDataV2::timeMaxScore},
                       {"hex best", &SPlayerDataV2::hexMaxScore},
                       {"classic best", &SPlayerDataV2::comboMaxScore}});
}
template <class R>
bool acceptBoard(const char* key, const R& r) {
    const std::string problem = outOfRange(key, r);
    if (problem.empty()) return true;
    vm::logWarning("saved record \"" + std::string(key) + "\": " + problem +
                   " is out of range; the saved game is not resumed");
    return false;
}

// A stored value shorter than its record is not a record: it counts as
// absent (one warning), so a board record fails its valid rule and is
// reset rather than read as colour-0 blocks, and a cut best-score record
// does not zero every best. A longer one contributes its first bytes.
template <class R>
void loadRecord(vm::KeyValueStore& store, const char* key, R& record) {
    const vm::DataValue value = store.getData(key);
    if (value.empty()) return;  // absent: record unchanged
    if (value.size() < kRecordBytes<R>) {
        vm::logWarning("saved record \"" + std::string(key) + "\" has " + std::to_string(value.size()) +
                       " bytes, not " + std::to_string(kRecordBytes<R>) + "; treated as absent");
        return;
    }
    R loaded = record;
    decodeRecord(value, loaded);
    if constexpr (std::is_same_v<R, SPlayerData> || std::is_same_v<R, SPlayerDataV2>) {
        checkLoaded(key, loaded);
    } else if (!acceptBoard(key, loaded)) {
        return;
    }
    record = loaded;
}

// Another writer (an older build, a second process before the folder
// lock) may have stored a higher best than this process holds: what is
// written never lowers it. Memory is left as it is.
template <class R>
R withStoredBests(vm::KeyValueStore& store, const char* key, const R& record,
                  std::initializer_list<int32_t R::*> bests) {
    R out = record;
    const vm::DataValue value = store.getData(key);
    if (value.size() < kRecordBytes<R>) return out;
    R stored;
    decodeRecord(value, stored);
    for (int32_t R::*best : bests) out.*best = std::max(out.*best, stored.*best);
    return out;
}

template <class R>
R toWrite(vm::KeyValueStore&, const char*, const R& record) {
    return record;
}
SPlayerData toWrite(vm::KeyValueStore& store, const char* key, const SPlayerData& r) {
    return withStoredBests(store, key, r, {&SPlayerData::gameMaxScore, &SPlayerData::bombMaxScore});
}
SPlayerDataV2 toWrite(vm::KeyValueStore& store, const char* key, const SPlayerDataV2& r) {
    return withStoredBests(store, key, r,
                           {&SPlayerDataV2::timeMaxScore, &SPlayerDataV2::hexMaxScore, &SPlayerDataV2::comboMaxScore});
}

template <class R>
void saveRecord(vm::KeyValueStore& store, const char* key, const R& record) {
    std::vector<uint8_t> bytes = encodeRecord(toWrite(store, key, record));
    const std::size_t size = bytes.size();
    store.setData(key, bytes);
    if (MosaroGameManager::onRecordSaved) MosaroGameManager::onRecordSaved(key, size);
}

template <class R>
bool boardHoldsGame(const R& record) {
    if (record.score > 0) return true;
    return std::any_of(std::begin(record.cells), std::end(record.cells),
                       [](int32_t c) { return c != kEmptyCell; });
}

bool boardHoldsGame(const SBombMatrixData& record) {
    if (record.score > 0) return true;
    return std::any_of(std::begin(record.cells), std::end(record.cells),
                       [](const SBombCell& c) { return c.color != kEmptyCell; });
}

constexpr int32_t emptyCellOf(int32_t) { return kEmptyCell; }
constexpr SBombCell emptyCellOf(const SBombCell&) { return SBombCell{}; }  // (-1, 0, 0)

// Empty board, score 0, tray pairs 0; the extras are left to the caller.
template <class R>
void clearBoardScoreTray(R& record) {
    std::fill(std::begin(record.cells), std::end(record.cells), emptyCellOf(record.cells[0]));
    record.score = 0;
    std::fill(std::begin(record.tray), std::end(record.tray), STrayPair{});
}

}  // namespace

namespace {

// Every record with its store key, in the stored order: loading and saving
// walk the same list, so a record cannot be saved without being loaded.
template <class Fn>
void forEachRecord(Fn&& fn) {
    fn("data", MosaroGameManager::playerData);
    fn("matrixdata", MosaroGameManager::playerMatrixData);
    fn("bombmatrixdata", MosaroGameManager::playerBombMatrixData);
    fn("playerdatav2", MosaroGameManager::playerDataV2);
    fn("timemodematrixdata", MosaroGameManager::playerTimeMatrixData);
    fn("hexmodematrixdata", MosaroGameManager::playerHexMatrixData);
    fn("combomodematrixdata", MosaroGameManager::playerComboMatrixData);
    fn("rotatemodematrixdata", MosaroGameManager::playerRotateModeMatrixData);
}

}  // namespace

void MosaroGameManager::loadData() {
    auto& store = vm::KeyValueStore::instance();
    forEachRecord([&store](const char* key, auto& record) { loadRecord(store, key, record); });
}

namespace {

int openBatches = 0;
bool saveDue = false;
std::vector<std::function<void()>> waitingForSave;

}  // namespace

MosaroGameManager::SaveBatch::SaveBatch() { ++openBatches; }

MosaroGameManager::SaveBatch::~SaveBatch() {
    if (--openBatches > 0) return;
    if (saveDue) {
        saveDue = false;
        saveData();
    }
    std::vector<std::function<void()>> waiting;
    waiting.swap(waitingForSave);
    for (auto& fn : waiting) fn();
}

void MosaroGameManager::afterSave(std::function<void()> fn) {
    if (openBatches > 0)
        waitingForSave.push_back(std::move(fn));
    else
        fn();
}

void MosaroGameManager::saveData() {
    if (openBatches > 0) {
        saveDue = true;
        return;
    }
    auto& store = vm::KeyValueStore::instance();
    forEachRecord([&store](const char* key, const auto& record) { saveRecord(store, key, record); });
    // A failed flush keeps the changes staged; the next save commits them.
    store.flush();
}

bool MosaroGameManager::validComboModeMatrixData() { return boardHoldsGame(playerComboMatrixData); }
bool MosaroGameManager::validRotateMatrixData() { return boardHoldsGame(playerRotateModeMatrixData); }
bool MosaroGameManager::validHexModeMatrixData() { return boardHoldsGame(playerHexMatrixData); }
bool MosaroGameManager::validBombMatrixData() { return boardHoldsGame(playerBombMatrixData); }

void MosaroGameManager::resetMatrixData() {
    clearBoardScoreTray(playerMatrixData);  // bytes 404-427: tray
    saveData();
}

void MosaroGameManager::resetHexModeMatrixData() {
    clearBoardScoreTray(playerHexMatrixData);  // bytes 404-427: tray
    saveData();
}

void MosaroGameManager::resetRotateMatrixData() {
    // bytes 404-427 are the tray; the bottles (428-435) carry over.
    clearBoardScoreTray(playerRotateModeMatrixData);
    saveData();
}

void MosaroGameManager::resetComboModeMatrixData() {
    // bytes 408-431 are the tray; the reserved word at 404 stays as loaded.
    clearBoardScoreTray(playerComboMatrixData);
    playerComboMatrixData.barValue = 120;  // a full bottle
    saveData();
}

void MosaroGameManager::resetBombMatrixData() {
    // every entry (-1, 0, 0); bytes 1208-1231 are the tray; movesSinceBomb stays.
    clearBoardScoreTray(playerBombMatrixData);
    saveData();
}

void MosaroGameManager::clearRecordsInMemory() {
    playerData = SPlayerData{};
    playerDataV2 = SPlayerDataV2{};
    playerMatrixData = SMatrixData{};
    playerComboMatrixData = SComboMatrixData{};
    playerRotateModeMatrixData = SRotateMatrixData{};
    playerTimeMatrixData = SComboMatrixData{};
    playerBombMatrixData = SBombMatrixData{};
    playerHexMatrixData = SMatrixData{};
}
