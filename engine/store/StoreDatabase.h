// StoreDatabase: one SQLite connection holding the store's single table
//   kv(key TEXT PRIMARY KEY, type INTEGER, value BLOB)
// with prepared statements for reading one key and for committing a batch of
// changes in one transaction. Every key and value is bound as a parameter.
// Depends on sqlite3 only; KeyValueStore decides what to do with failures.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace vm::store {

// Stored in the `type` column; never renumber.
enum class ValueType : int { Bool = 1, Int = 2, String = 3, Data = 4 };

struct StoredValue {
    ValueType type = ValueType::Int;
    int64_t number = 0;  // Bool and Int
    std::string bytes;   // String and Data, byte for byte
};

using ChangeSet = std::map<std::string, StoredValue>;

enum class OpenStatus {
    Ok,
    Damaged,   // an existing file that cannot serve as our store (not a database,
               // damaged, a format or schema we cannot use)
    Unusable,  // the store could not be opened or written (folder, space, busy,
               // a file we may only read...): never the file's fault
    NoSpace,   // as Unusable, for want of space: may work once space is freed
};

class StoreDatabase {
public:
    ~StoreDatabase();
    StoreDatabase(const StoreDatabase&) = delete;
    StoreDatabase& operator=(const StoreDatabase&) = delete;

    // Opens (or creates) the store file with a rollback journal,
    // full syncs and a busy timeout, after an integrity check. On failure returns null and
    // sets `status` and `reason`.
    static std::unique_ptr<StoreDatabase> openFile(const std::string& path, OpenStatus& status,
                                                   std::string& reason);

    // An in-memory store, filled from `seedFile` when that names a healthy
    // store that can at least be read (so a read-only folder still shows the
    // player's data). Null only when SQLite cannot even allocate one.
    static std::unique_ptr<StoreDatabase> openMemory(const std::string& seedFile);

    // nullopt when the key is absent or cannot be read; in the latter case
    // `reason` says why.
    std::optional<StoredValue> read(const std::string& key, std::string& reason);

    // Writes every change in one transaction; on failure nothing of it is
    // kept and `reason` says why.
    bool write(const ChangeSet& changes, std::string& reason);
    // Whether the last failed write failed for want of space (a full disk,
    // a quota, a file-size limit): a smaller write may still succeed.
    bool lastWriteNoSpace() const { return lastWriteNoSpace_; }

private:
    explicit StoreDatabase(sqlite3* db) : db_(db) {}
    bool prepare(std::string& reason);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    bool lastWriteNoSpace_ = false;
};

}  // namespace vm::store
