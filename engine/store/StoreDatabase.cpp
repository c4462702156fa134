// StoreDatabase: see StoreDatabase.h. Depends on sqlite3 and StoreLocation.
#include "engine/store/StoreDatabase.h"

#include <sqlite3.h>

#include <cstdio>

#include "engine/store/StoreLocation.h"

namespace vm::store {

namespace {

// How long to wait for another connection's lock. A throwaway store (syncing
// off) has no other user to wait for.
int busyTimeoutMs() { return syncing() ? 2000 : 0; }

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value BLOB NOT NULL)";
constexpr const char* kSelect = "SELECT type, value FROM kv WHERE key = ?1";
constexpr const char* kUpsert = "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)";

std::string describe(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db) {
        const char* msg = sqlite3_errmsg(db);
        if (msg && text != msg) text += std::string(" (") + msg + ")";
    }
    return text;
}

// Runs `sql` to the end; `firstText` receives the first column of the first
// row. Returns SQLITE_OK or the failing code.
int run(sqlite3* db, const char* sql, std::string* firstText = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (first && firstText) {
            const unsigned char* t = sqlite3_column_text(stmt, 0);
            *firstText = t ? reinterpret_cast<const char*>(t) : "";
        }
        first = false;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool noSpace(sqlite3* db, int rc) {
    const int err = db ? sqlite3_system_errno(db) : 0;
    return (rc & 0xff) == SQLITE_FULL || noSpaceError(err);
}

OpenStatus classify(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return OpenStatus::Damaged;
    return noSpace(db, rc) ? OpenStatus::NoSpace : OpenStatus::Unusable;
}

// Whether a failure on a file that already exists is the file's own: a
// header SQLite refuses, damage, a schema we cannot use. Everything else
// (busy, locked, no memory, no space, I/O errors, a file or folder we may
// not open or write) is the machine's, and never a reason to move a file
// aside: the player's data is in it.
bool fileFault(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_SCHEMA:
        case SQLITE_ERROR:
        case SQLITE_MISMATCH:
        case SQLITE_RANGE:
            return true;
        default:
            return false;
    }
}

// A check's text as one line: SQLite's integrity report has a line per problem.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// Our table with exactly our columns, in order; true when there is no
// table of that name yet (it is created on opening).
bool hasOurColumns(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('kv')", -1, &stmt, nullptr) != SQLITE_OK) return false;
    std::string names;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(stmt, 0);
        names += std::string(t ? reinterpret_cast<const char*>(t) : "") + ",";
    }
    sqlite3_finalize(stmt);
    return names.empty() || names == "key,type,value,";
}

// "file:" URI for a path, escaping everything that URI parsing would read.
std::string fileUri(const std::string& path, const char* query) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?" + query;
}

// Copies a healthy store file into `memory`. Tries a plain read-only open
// first (sees a crashed session's journal) and then an immutable one (needs
// no -shm file, so works in folders nobody may write).
bool copyStoreInto(sqlite3* memory, const std::string& file) {
    for (const char* query : {"mode=ro", "mode=ro&immutable=1"}) {
        sqlite3* src = nullptr;
        const std::string uri = fileUri(file, query);
        bool copied = false;
        if (sqlite3_open_v2(uri.c_str(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(src, busyTimeoutMs());
            std::string check;
            if (run(src, "PRAGMA integrity_check", &check) == SQLITE_OK && check == "ok") {
                if (sqlite3_backup* b = sqlite3_backup_init(memory, "main", src, "main")) {
                    const int rc = sqlite3_backup_step(b, -1);
                    copied = sqlite3_backup_finish(b) == SQLITE_OK && rc == SQLITE_DONE;
                }
            }
        }
        sqlite3_close(src);
        if (copied) return true;
    }
    return false;
}

// Checks an existing file through a read-only connection: unlike a
// read-write one, closing it never checkpoints or deletes the -wal file, so
// a damaged store is moved aside exactly as it was found. Reading every page
// once is cheap for a store this small and catches damage now rather than
// when the game reads a record. The full check, not the quick one: an index
// that disagrees with its table passes the quick check, and then a value
// written and committed does not read back. A header SQLite refuses (such as a schema
// format it does not know) is damage too. Errors that are not (a busy or
// unreadable file) are left for the read-write open to report.
bool isDamaged(const std::string& path, std::string& reason) {
    const bool hadWal = pathExists(path + "-wal");
    const bool hadShm = pathExists(path + "-shm");
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string check;
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, busyTimeoutMs());
        rc = run(db, "PRAGMA integrity_check", &check);
        // Some damage makes the check itself give up "out of memory". Asked
        // twice, a file that does so again is the cause: opened for writing
        // anyway, a value written and committed to it did not read back.
        if ((rc & 0xff) == SQLITE_NOMEM) rc = run(db, "PRAGMA integrity_check", &check);
    }
    bool damaged = false;
    if ((rc & 0xff) == SQLITE_NOMEM) {
        damaged = true;
        reason = "its integrity check runs out of memory";
    } else if (rc != SQLITE_OK) {
        // Permission problems are left to the read-write open, which says
        // what is in the way.
        damaged = fileFault(rc);
        if (damaged) reason = describe(db, rc);
    } else if (check != "ok") {
        damaged = true;
        reason = "integrity check failed: " + oneLine(check);
    } else if (!hasOurColumns(db)) {
        damaged = true;
        reason = "its table \"kv\" does not have our columns";
    }
    sqlite3_close(db);
    // The check may have created empty companions for a file whose header
    // says WAL; they hold nothing, so remove them rather than move them.
    if (damaged && !hadWal) std::remove((path + "-wal").c_str());
    if (damaged && !hadShm) std::remove((path + "-shm").c_str());
    return damaged;
}

sqlite3* openBlankMemory() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    return db;
}

}  // namespace

StoreDatabase::~StoreDatabase() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);  // also checkpoints and removes the -wal file
}

bool StoreDatabase::prepare(std::string& reason) {
    int rc = run(db_, kCreateTable);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, kSelect, -1, &select_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr);
    if (rc != SQLITE_OK) reason = describe(db_, rc);
    return rc == SQLITE_OK;
}

std::unique_ptr<StoreDatabase> StoreDatabase::openFile(const std::string& path, OpenStatus& status,
                                                       std::string& reason) {
    auto fail = [&](OpenStatus s, std::string why) {
        status = s;
        reason = std::move(why);
        return nullptr;
    };
    const bool existed = pathExists(path);
    if (existed) {
        std::string damage;
        if (isDamaged(path, damage)) return fail(OpenStatus::Damaged, damage);
    }
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<StoreDatabase> db(new StoreDatabase(raw));
    auto failWith = [&](int code) {
        return fail(existed && fileFault(code) ? OpenStatus::Damaged : classify(raw, code), describe(raw, code));
    };
    if (rc != SQLITE_OK) return failWith(rc);
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, busyTimeoutMs());
    // A healthy file we may only read (another user's, a read-only file) is
    // not damaged: the caller reads it into memory.
    if (sqlite3_db_readonly(raw, "main") == 1) return fail(OpenStatus::Unusable, "the file cannot be written");

    // A new store uses small pages, so the whole store and a commit's
    // journal fit in a few kilobytes of a nearly full disk. (An existing
    // file keeps its page size.)
    if (!existed && (rc = run(raw, "PRAGMA page_size=1024")) != SQLITE_OK) return failWith(rc);
    // A rollback journal deleted at every commit: a commit needs room only
    // for the pages it changes, and nothing is left beside the file between
    // commits (a write-ahead log grows until a checkpoint and needs a
    // shared-memory file too). A store left in WAL mode by an older build is
    // checkpointed and switched here. synchronous=EXTRA syncs the journal,
    // the file and, after the journal is deleted, the folder at every
    // commit, so a commit that returned survives a power cut; commits are
    // rare (pause, background, game over), so the cost is nothing.
    if ((rc = run(raw, syncing() ? "PRAGMA synchronous=EXTRA" : "PRAGMA synchronous=OFF")) != SQLITE_OK)
        return failWith(rc);
    std::string mode;
    if ((rc = run(raw, "PRAGMA journal_mode=DELETE", &mode)) != SQLITE_OK) return failWith(rc);
    if (mode != "delete") return fail(OpenStatus::Unusable, "no safe journal mode (SQLite answers '" + mode + "')");
    if ((rc = run(raw, kCreateTable)) != SQLITE_OK) return failWith(rc);
    if (!db->prepare(reason)) return fail(existed ? OpenStatus::Damaged : OpenStatus::Unusable, reason);
    status = OpenStatus::Ok;
    return db;
}

std::unique_ptr<StoreDatabase> StoreDatabase::openMemory(const std::string& seedFile) {
    sqlite3* raw = openBlankMemory();
    if (!raw) return nullptr;
    std::unique_ptr<StoreDatabase> db(new StoreDatabase(raw));
    std::string reason;
    if (!seedFile.empty() && pathExists(seedFile) && copyStoreInto(raw, seedFile) && db->prepare(reason))
        return db;
    // No seed, or a seed we cannot use: start empty.
    db.reset();
    raw = openBlankMemory();
    if (!raw) return nullptr;
    db.reset(new StoreDatabase(raw));
    if (!db->prepare(reason)) return nullptr;
    return db;
}

std::optional<StoredValue> StoreDatabase::read(const std::string& key, std::string& reason) {
    sqlite3_reset(select_);
    sqlite3_bind_text64(select_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    std::optional<StoredValue> out;
    const int rc = sqlite3_step(select_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) reason = describe(db_, rc);
    if (rc == SQLITE_ROW) {
        StoredValue v;
        v.type = static_cast<ValueType>(sqlite3_column_int(select_, 0));
        const int columnType = sqlite3_column_type(select_, 1);
        switch (v.type) {
            case ValueType::Bool:
            case ValueType::Int:
                if (columnType == SQLITE_INTEGER) {
                    v.number = sqlite3_column_int64(select_, 1);
                    out = std::move(v);
                }
                break;
            case ValueType::String:
            case ValueType::Data:
                if (columnType == SQLITE_BLOB || columnType == SQLITE_TEXT) {
                    const void* p = sqlite3_column_blob(select_, 1);
                    const int n = sqlite3_column_bytes(select_, 1);
                    if (p && n > 0) v.bytes.assign(static_cast<const char*>(p), static_cast<size_t>(n));
                    out = std::move(v);
                }
                break;
        }
        // Any other type number comes from a newer or foreign writer: absent.
    }
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return out;
}

bool StoreDatabase::write(const ChangeSet& changes, std::string& reason) {
    int rc = run(db_, "BEGIN IMMEDIATE");
    for (auto it = changes.begin(); rc == SQLITE_OK && it != changes.end(); ++it) {
        const auto& [key, v] = *it;
        sqlite3_reset(upsert_);
        sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_int(upsert_, 2, static_cast<int>(v.type));
        if (v.type == ValueType::Bool || v.type == ValueType::Int)
            sqlite3_bind_int64(upsert_, 3, v.number);
        else if (v.bytes.empty())
            sqlite3_bind_zeroblob(upsert_, 3, 0);  // a null pointer would bind NULL
        else
            sqlite3_bind_blob64(upsert_, 3, v.bytes.data(), v.bytes.size(), SQLITE_STATIC);
        rc = sqlite3_step(upsert_);
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (rc == SQLITE_OK) rc = run(db_, "COMMIT");
    lastWriteNoSpace_ = false;
    if (rc == SQLITE_OK) return true;
    reason = describe(db_, rc);
    lastWriteNoSpace_ = noSpace(db_, rc);
    // Some errors roll back by themselves; otherwise undo the whole batch.
    if (!sqlite3_get_autocommit(db_)) run(db_, "ROLLBACK");
    // After a failed write SQLite may leave the journal for the next read
    // to play back; read now, so the file is whole again at once (for any
    // other reader too). Putting pages back needs no new space.
    run(db_, "SELECT count(*) FROM sqlite_master");
    return false;
}

}  // namespace vm::store
