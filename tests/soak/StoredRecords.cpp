/*
 * Fetches a stored blob by its key and turns it into a StoredBoard, whichever record type the game
 * keeps under that key. board() asks value() for the bytes, then picks the decoder by the key
 * alone. open() has to succeed first: without a connection value() gives no bytes.
 */
#include "tests/soak/StoredRecords.h"

#include <sqlite3.h>

#include <algorithm>

#include "core/SavedRecords.h"

namespace soak {

namespace {

template <class R>
StoredBoard plainBoard(const std::vector<uint8_t>& bytes) {
    R record;
    decodeRecord(bytes, record);
    return {std::vector<int32_t>(std::begin(record.cells), std::end(record.cells)), record.score};
}

StoredBoard bombBoard(const std::vector<uint8_t>& bytes) {
    SBombMatrixData record;
    decodeRecord(bytes, record);
    StoredBoard b;
    b.score = record.score;
    for (const SBombCell& c : record.cells) b.cells.push_back(c.color);
    return b;
}

}  // namespace

StoredRecords::~StoredRecords() {
    if (db_) sqlite3_close(db_);
}

bool StoredRecords::open(const std::string& file, std::string& error) {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        // A failed open can still hand back a handle, which must be closed; its message is copied
        // out first because it dies with the handle.
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    // Waits up to 2 s for a lock held by another connection, where a read would otherwise fail at
    // once.
    sqlite3_busy_timeout(db_, 2000);
    return true;
}

std::vector<uint8_t> StoredRecords::value(const std::string& key) {
    std::vector<uint8_t> out;
    if (!db_) return out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key = ?1", -1, &st, nullptr) != SQLITE_OK) return out;
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) {
        const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(st, 0));
        // Copied before the finalize below, which ends the blob's lifetime.
        out.assign(p, p + sqlite3_column_bytes(st, 0));
    }
    sqlite3_finalize(st);
    return out;
}

std::optional<StoredBoard> StoredRecords::board(const std::string& key) {
    const std::vector<uint8_t> bytes = value(key);
    // A known key with no row still reaches its decoder, with empty bytes; nullopt comes only from
    // an unknown key.
    if (key == "combomodematrixdata") return plainBoard<SComboMatrixData>(bytes);
    if (key == "rotatemodematrixdata") return plainBoard<SRotateMatrixData>(bytes);
    if (key == "hexmodematrixdata" || key == "matrixdata") return plainBoard<SMatrixData>(bytes);
    if (key == "bombmatrixdata") return bombBoard(bytes);
    return std::nullopt;
}

}  // namespace soak
