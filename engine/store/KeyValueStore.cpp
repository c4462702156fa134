// KeyValueStore: see KeyValueStore.h. Staging, lazy opening and the
// fallback policy live here; StoreDatabase does the SQLite work and
// StoreLocation the folder work. Depends on engine/base/Log.
#include "engine/store/KeyValueStore.h"

#include <cstdio>
#include <set>

#include "engine/base/Log.h"
#include "engine/store/StoreDatabase.h"
#include "engine/store/StoreLocation.h"

namespace vm {

using store::ChangeSet;
using store::OpenStatus;
using store::StoreDatabase;
using store::StoredValue;
using store::ValueType;

struct KeyValueStore::Impl {
    std::unique_ptr<StoreDatabase> db;  // file or in-memory; null only if SQLite has no memory
    std::string file;                   // empty while the store is in memory
    std::string dir;                    // the folder asked for
    bool opened = false;
    bool readFailureLogged = false;
    bool flushFailing = false;  // the last flush failed and was reported
    // In memory only for want of space: each flush looks at the folder again.
    bool retryDisk = false;
    ChangeSet staged;
    // What memory holds that the file does not: every change committed
    // while the store was in memory, written to the file when it comes back.
    ChangeSet unsynced;
    std::vector<std::string> firstKeys;
    std::set<std::string> wrongTypeLogged;
    std::function<void()> committed;

    void beginOpening(const std::string& where);
    bool openAt(std::string where);
    bool openMemoryOnly(std::string where, const std::string& why);
    bool useMemory(const std::string& why, const std::string& seed);
    bool tryDiskAgain();
    void ensureOpen() {
        if (!opened) openAt({});
    }
    std::optional<StoredValue> lookup(const std::string& key, ValueType type);
    void stage(const std::string& key, StoredValue v) {
        ensureOpen();
        staged[key] = std::move(v);
    }
    bool saveFirstKeysAlone(std::string& why);
    bool flush();
    void closeStore();
};

namespace {

const char* typeName(ValueType t) {
    switch (t) {
        case ValueType::Bool: return "bool";
        case ValueType::Int: return "int";
        case ValueType::String: return "string";
        case ValueType::Data: return "data";
    }
    return "unknown";
}

// Reading the folder's store file (or a test of it) may leave the companion
// files SQLite makes beside a WAL-mode file; a store that stays in memory
// must leave the folder as it found it.
struct Companions {
    std::string file;
    bool wal, shm;
    explicit Companions(std::string f)
        : file(std::move(f)), wal(store::pathExists(file + "-wal")), shm(store::pathExists(file + "-shm")) {}
    void removeNew() const {
        if (!wal) std::remove((file + "-wal").c_str());
        if (!shm) std::remove((file + "-shm").c_str());
    }
};

}  // namespace

bool KeyValueStore::Impl::useMemory(const std::string& why, const std::string& seed) {
    logWarning("store: cannot use the data folder '" + dir + "': " + why +
               "; settings and progress are kept in memory only and will not be saved");
    const Companions before(store::joinPath(dir, store::kStoreFileName));
    db.reset();
    db = StoreDatabase::openMemory(seed);
    before.removeNew();
    file.clear();
    return false;
}

// Both ways of opening: the previous store closed, the folder chosen.
void KeyValueStore::Impl::beginOpening(const std::string& where) {
    closeStore();
    opened = true;
    readFailureLogged = false;
    flushFailing = false;
    dir = where.empty() ? store::defaultStoreDirectory() : where;
}

bool KeyValueStore::Impl::openMemoryOnly(std::string where, const std::string& why) {
    beginOpening(where);
    return useMemory(why, store::joinPath(dir, store::kStoreFileName));
}

bool KeyValueStore::Impl::openAt(std::string where) {
    beginOpening(where);
    const std::string path = store::joinPath(dir, store::kStoreFileName);

    std::string why;
    if (!store::prepareDirectory(dir, why)) return useMemory(why, {});
    bool full = false;
    if (!store::canCreateFilesIn(dir, why, &full)) {
        retryDisk = full;
        return useMemory(why + (full ? " (saving resumes once there is room)" : ""), path);
    }

    const Companions before(path);
    OpenStatus status = OpenStatus::Ok;
    db = StoreDatabase::openFile(path, status, why);
    if (status == OpenStatus::Damaged) {
        std::string moveWhy;
        const std::string aside = store::moveAside(path, moveWhy);
        if (aside.empty())
            return useMemory("'" + path + "' is damaged (" + why + ") and could not be moved aside: " + moveWhy, {});
        logWarning("store: '" + path + "' was damaged (" + why + "); moved it to '" + aside +
                   "' and started a fresh store");
        db = StoreDatabase::openFile(path, status, why);
    }
    if (!db) {
        before.removeNew();
        retryDisk = status == OpenStatus::NoSpace;
        return useMemory("cannot open '" + path + "': " + why +
                             (retryDisk ? " (saving resumes once there is room)" : ""),
                         path);
    }
    file = path;
    return true;
}

// The folder had no room when the store opened: once it has, the file is
// opened and given everything memory holds that it does not.
bool KeyValueStore::Impl::tryDiskAgain() {
    std::string why;
    if (!store::canCreateFilesIn(dir, why)) return false;
    const std::string path = store::joinPath(dir, store::kStoreFileName);
    OpenStatus status = OpenStatus::Ok;
    std::unique_ptr<StoreDatabase> disk = StoreDatabase::openFile(path, status, why);
    if (!disk) {
        retryDisk = status == OpenStatus::NoSpace;
        return false;
    }
    ChangeSet all = unsynced;
    for (const auto& [key, v] : staged) all[key] = v;
    if (!disk->write(all, why)) return false;
    logWarning("store: the data folder '" + dir + "' has room again; saving there from now on");
    db = std::move(disk);
    file = path;
    retryDisk = false;
    unsynced.clear();
    staged.clear();
    if (committed) committed();
    return true;
}

// A save that does not fit may still fit without the games in progress:
// the keys named first (the best scores) are committed on their own.
bool KeyValueStore::Impl::saveFirstKeysAlone(std::string& why) {
    ChangeSet first;
    for (const std::string& key : firstKeys)
        if (auto it = staged.find(key); it != staged.end()) first.insert(*it);
    if (first.empty() || first.size() == staged.size()) return false;
    if (!db->write(first, why)) return false;
    for (const auto& entry : first) staged.erase(entry.first);
    if (committed) committed();
    return true;
}

bool KeyValueStore::Impl::flush() {
    ensureOpen();
    if (retryDisk && tryDiskAgain()) return true;
    if (staged.empty()) return !file.empty();
    if (!db) return false;  // not even memory: keep everything staged
    const std::string where = file.empty() ? std::string("memory") : file;
    std::string why;
    if (!db->write(staged, why)) {
        const size_t pending = staged.size();
        std::string firstWhy;
        const bool firstSaved = !file.empty() && db->lastWriteNoSpace() && saveFirstKeysAlone(firstWhy);
        // A full disk fails every save until space is freed: say so once,
        // not at every pause and game over.
        if (!flushFailing)
            logWarning("store: could not save " + std::to_string(pending) + " change(s) to '" + where + "': " + why +
                       (firstSaved ? "; saved the most important ones, " + std::to_string(staged.size()) +
                                         " stay pending"
                                   : "; they stay pending and the saved data is unchanged"));
        flushFailing = true;
        return false;
    }
    if (flushFailing) logWarning("store: saving to '" + where + "' works again; the pending changes are saved");
    flushFailing = false;
    // In memory the write worked but nothing reached storage.
    if (file.empty()) {
        for (auto& [key, v] : staged) unsynced[key] = std::move(v);
        staged.clear();
        return false;
    }
    staged.clear();
    if (committed) committed();
    return true;
}

void KeyValueStore::Impl::closeStore() {
    if (opened && !staged.empty()) flush();
    if (!staged.empty())
        logWarning("store: " + std::to_string(staged.size()) + " unsaved change(s) dropped on close");
    staged.clear();
    unsynced.clear();
    retryDisk = false;
    wrongTypeLogged.clear();
    db.reset();
    file.clear();
    opened = false;
}

std::optional<StoredValue> KeyValueStore::Impl::lookup(const std::string& key, ValueType type) {
    ensureOpen();
    std::optional<StoredValue> v;
    if (auto it = staged.find(key); it != staged.end()) {
        v = it->second;
    } else if (db) {
        std::string why;
        v = db->read(key, why);
        if (!why.empty() && !readFailureLogged) {
            readFailureLogged = true;
            logWarning("store: cannot read from '" + file + "': " + why);
        }
    }
    // A value stored under another type reads as absent, with one word.
    if (v && v->type != type) {
        if (wrongTypeLogged.insert(key).second)
            logWarning("store: \"" + key + "\" holds a " + typeName(v->type) + " value where a " + typeName(type) +
                       " is read; it counts as absent");
        v.reset();
    }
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
bool KeyValueStore::openInMemory(const std::string& dir, const std::string& why) {
    return impl_->openMemoryOnly(dir, why);
}
void KeyValueStore::setFirstKeys(std::vector<std::string> keys) { impl_->firstKeys = std::move(keys); }
bool KeyValueStore::reachedStorage(const std::string& key) const {
    return !impl_->file.empty() && impl_->staged.count(key) == 0;
}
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
