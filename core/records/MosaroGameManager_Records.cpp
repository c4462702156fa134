// MosaroGameManager, saved records: the eight record members, loading and
// saving them through the key-value store, and the valid and reset rules of
// the board records. Depends on SavedRecords (codec) and engine/store.
#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/MosaroGameManager.h"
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

// Every stored value is read by the loading rule whatever its length and
// whatever its numbers: an empty one leaves the record as it was; a short
// one fills the first fields and zeroes the rest; any field value is
// accepted. The layers keep what they read within what their game can
// handle (colours without a picture are skipped, bomb counts and the
// classic bottle are kept to what a game shows, the numbers a game adds to
// stop at the largest int instead of overflowing).
template <class R>
void loadRecord(vm::KeyValueStore& store, const char* key, R& record) {
    const vm::DataValue value = store.getData(key);
    if (value.empty()) return;  // absent: record unchanged
    decodeRecord(value, record);
}

// Another writer (an older build, a second process before the folder
// lock) may have stored a higher best than this process holds: what is
// written never lowers it. Memory is left as it is.
template <class R>
R withStoredBests(vm::KeyValueStore& store, const char* key, const R& record,
                  std::initializer_list<int32_t R::*> bests) {
    R out = record;
    const vm::DataValue value = store.getData(key);
    if (value.empty()) return out;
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
std::size_t saveRecord(vm::KeyValueStore& store, const char* key, const R& record) {
    std::vector<uint8_t> bytes = encodeRecord(toWrite(store, key, record));
    store.setData(key, bytes);
    return bytes.size();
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
    // The best scores are the last thing a full disk gives up.
    store.setFirstKeys({"data", "playerdatav2"});
    std::vector<std::pair<const char*, std::size_t>> written;
    forEachRecord([&](const char* key, const auto& record) { written.emplace_back(key, saveRecord(store, key, record)); });
    // A failed flush keeps the changes staged; the next save commits them.
    store.flush();
    if (onRecordSaved)
        for (const auto& [key, bytes] : written) onRecordSaved(key, bytes, store.reachedStorage(key));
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
