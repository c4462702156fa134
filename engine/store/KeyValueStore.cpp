// KeyValueStore: see KeyValueStore.h. Staging, lazy opening and the
// fallback policy live here; StoreDatabase does the SQLite work and
// StoreLocation the folder work. Depends on engine/base/Log.
#include "engine/store/KeyValueStore.h"

#include "engine/base/Log.h"
#include "engine/store/StoreDatabase.h"
#include "engine/store/StoreLocation.h"

namespace vm {

using store::ChangeSet;
using store::OpenStatus;
using store::StoreDatabase;
using store::StoredValue;
using store::ValueType;

// Buffers typed changes in a map in front of a database that is opened on first use. Setters
// replace the entry for their key, getters look in the map before the database, and flush writes
// the whole map as one batch, emptying it only when the write succeeds. When the folder or file
// cannot be used, the same calls run against an in-memory database and an empty file name marks
// that state. Opening starts by closing, so changes pending for one store are never carried into
// the next.
struct KeyValueStore::Impl {
    std::unique_ptr<StoreDatabase> db;  // file or in-memory; null only if SQLite has no memory
    std::string file;                   // empty while the store is in memory
    bool opened = false;
    bool readFailureLogged = false;
    bool flushFailing = false;  // the last flush failed and was reported
    ChangeSet staged;
    std::function<void()> committed;

    bool openAt(std::string dir);
    bool useMemory(const std::string& dir, const std::string& why, const std::string& seed);
    void ensureOpen() {
        if (!opened) openAt({});
    }
    std::optional<StoredValue> lookup(const std::string& key, ValueType type);
    void stage(const std::string& key, StoredValue v) {
        // Must come before the insert: opening runs closeStore, which clears the staged map and
        // would drop this change.
        ensureOpen();
        staged[key] = std::move(v);
    }
    bool flush();
    void closeStore();
};

// Returns false so that openAt can pass the result straight on as "not backed by a file". An empty
// seed gives an empty store.
bool KeyValueStore::Impl::useMemory(const std::string& dir, const std::string& why, const std::string& seed) {
    logWarning("store: cannot use the data folder '" + dir + "': " + why +
               "; settings and progress are kept in memory only and will not be saved");
    db = StoreDatabase::openMemory(seed);
    file.clear();
    return false;
}

bool KeyValueStore::Impl::openAt(std::string dir) {
    closeStore();
    // Set before the attempt, so a fallback to memory also counts as open and later reads and
    // writes do not retry the folder each time.
    opened = true;
    readFailureLogged = false;
    flushFailing = false;
    if (dir.empty()) dir = store::defaultStoreDirectory();
    const std::string path = store::joinPath(dir, store::kStoreFileName);

    std::string why;
    if (!store::prepareDirectory(dir, why)) return useMemory(dir, why, {});
    // Here the folder exists but takes no new files, so a store file already in it may still be
    // readable and is passed as the seed.
    if (!store::canCreateFilesIn(dir, why)) return useMemory(dir, why, path);

    OpenStatus status = OpenStatus::Ok;
    db = StoreDatabase::openFile(path, status, why);
    if (status == OpenStatus::Damaged) {
        std::string moveWhy;
        const std::string aside = store::moveAside(path, moveWhy);
        if (aside.empty())
            return useMemory(dir, "'" + path + "' is damaged (" + why + ") and could not be moved aside: " + moveWhy, {});
        logWarning("store: '" + path + "' was damaged (" + why + "); moved it to '" + aside +
                   "' and started a fresh store");
        // The damaged file is out of the way now, so this second open creates a new one. If that
        // fails too, db is null and the check below falls back to memory.
        db = StoreDatabase::openFile(path, status, why);
    }
    if (!db) return useMemory(dir, "cannot open '" + path + "': " + why, path);
    file = path;
    return true;
}

bool KeyValueStore::Impl::flush() {
    ensureOpen();
    // With nothing to write, the result still tells whether the store is backed by a file.
    if (staged.empty()) return !file.empty();
    std::string why;
    if (!db) return false;  // not even memory: keep everything staged
    const std::string where = file.empty() ? std::string("memory") : file;
    // On failure the map is left as it is, so the next flush retries these changes together with
    // newer ones.
    if (!db->write(staged, why)) {
        // A full disk fails every save until space is freed: say so once,
        // not at every pause and game over.
        if (!flushFailing)
            logWarning("store: could not save " + std::to_string(staged.size()) + " change(s) to '" + where +
                       "': " + why + "; they stay pending and the saved data is unchanged");
        flushFailing = true;
        return false;
    }
    if (flushFailing) logWarning("store: saving to '" + where + "' works again; the pending changes are saved");
    flushFailing = false;
    staged.clear();
    // In memory the write worked but nothing reached storage.
    if (file.empty()) return false;
    // Runs after the map is cleared, so a change the listener stages is kept for the next flush.
    if (committed) committed();
    return true;
}

void KeyValueStore::Impl::closeStore() {
    // opened stays true during this flush, so ensureOpen inside it does not open another store.
    if (opened && !staged.empty()) flush();
    // Tests the map rather than the result of flush, which is also false after a successful write
    // to memory.
    if (!staged.empty())
        logWarning("store: " + std::to_string(staged.size()) + " unsaved change(s) dropped on close");
    staged.clear();
    db.reset();
    file.clear();
    opened = false;
}

std::optional<StoredValue> KeyValueStore::Impl::lookup(const std::string& key, ValueType type) {
    ensureOpen();
    std::optional<StoredValue> v;
    // A staged entry hides the committed one even when its type differs: after setString on a key
    // saved as an Int, getInt returns its default before any flush.
    if (auto it = staged.find(key); it != staged.end()) {
        v = it->second;
    } else if (db) {
        std::string why;
        v = db->read(key, why);
        // An absent key leaves why empty, so only real read errors are logged, and only the first
        // one after each open.
        if (!why.empty() && !readFailureLogged) {
            readFailureLogged = true;
            logWarning("store: cannot read from '" + file + "': " + why);
        }
    }
    // A value stored under another type reads as absent.
    if (v && v->type != type) v.reset();
    return v;
}

KeyValueStore::KeyValueStore() : impl_(std::make_unique<Impl>()) {}

KeyValueStore::~KeyValueStore() { impl_->closeStore(); }

KeyValueStore& KeyValueStore::instance() {
    // Destroyed at normal program exit, where the destructor flushes what is still staged.
    static KeyValueStore store;
    return store;
}

bool KeyValueStore::open(const std::string& dir) { return impl_->openAt(dir); }
void KeyValueStore::close() { impl_->closeStore(); }
std::string KeyValueStore::path() const { return impl_->file; }
std::string KeyValueStore::defaultDirectory() { return store::defaultStoreDirectory(); }
void KeyValueStore::setSyncing(bool on) { store::setSyncing(on); }

bool KeyValueStore::getBool(const std::string& key, bool def) {
    auto v = impl_->lookup(key, ValueType::Bool);
    return v ? v->number != 0 : def;
}

int32_t KeyValueStore::getInt(const std::string& key, int32_t def) {
    auto v = impl_->lookup(key, ValueType::Int);
    return v ? static_cast<int32_t>(v->number) : def;
}

std::string KeyValueStore::getString(const std::string& key, const std::string& def) {
    auto v = impl_->lookup(key, ValueType::String);
    // lookup returned its own copy, so moving the bytes out leaves the staged entry intact.
    return v ? std::move(v->bytes) : def;
}

DataValue KeyValueStore::getData(const std::string& key) {
    auto v = impl_->lookup(key, ValueType::Data);
    if (!v) return {};
    return DataValue(v->bytes.begin(), v->bytes.end());
}

void KeyValueStore::setBool(const std::string& key, bool v) {
    impl_->stage(key, StoredValue{ValueType::Bool, v ? 1 : 0, {}});
}

void KeyValueStore::setInt(const std::string& key, int32_t v) {
    // Replaces the whole entry, type included: setting 10 and then 12 before a flush writes one
    // row holding 12.
    impl_->stage(key, StoredValue{ValueType::Int, v, {}});
}

void KeyValueStore::setString(const std::string& key, const std::string& v) {
    impl_->stage(key, StoredValue{ValueType::String, 0, v});
}

void KeyValueStore::setData(const std::string& key, const DataValue& v) {
    impl_->stage(key, StoredValue{ValueType::Data, 0, std::string(v.begin(), v.end())});
}

bool KeyValueStore::flush() { return impl_->flush(); }

void KeyValueStore::setCommitListener(std::function<void()> listener) { impl_->committed = std::move(listener); }

}  // namespace vm
