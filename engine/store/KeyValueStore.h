// KeyValueStore: the persistent store of named values (settings, counters,
// best scores and games in progress). Backed by SQLite.
//
// `set*` stages a change in memory; `flush` commits every staged change in
// one transaction. `get*` sees staged changes. A damaged store
// file is moved aside, a fresh store is used and one warning names both
// files; nothing throws. Depends on engine/base/Log and SQLite (through
// StoreDatabase).
//
// Location: the folder given to `open`, else $VELMORA_DATA_DIR, else
// $XDG_DATA_HOME/velmora, else ~/.local/share/velmora; the file is
// "store.sqlite" inside it. When that folder cannot be used (or the file
// can only be read) the store lives in memory for the session, seeded from
// a readable existing file, and an existing file is never touched. When it
// was for want of space, each flush looks again and the store goes back to
// the file, with everything changed meanwhile, once there is room.
//
// Each key holds one typed value; reading it as another type gives the
// default with one warning (setting it as another type replaces it). Main
// thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vm {

using DataValue = std::vector<uint8_t>;

class KeyValueStore {
public:
    // The process-wide store; opened on first use at the default location
    // unless `open` was called before.
    static KeyValueStore& instance();

    // (Re)opens the store in `dir` (empty: the default location). Pending
    // changes of a previous store are flushed first. Returns false when the
    // store could only be kept in memory (the reason was logged once).
    bool open(const std::string& dir = {});
    // As `open`, but the store stays in memory whatever the folder allows
    // (seeded from its readable file; one warning giving `why`): for a
    // folder this process could not lock, which it must never write.
    bool openInMemory(const std::string& dir, const std::string& why);
    // Flushes, then closes; the next use opens the default location again
    // unless `open` is called first.
    void close();
    std::string path() const;  // the database file in use; empty in memory or closed
    static std::string defaultDirectory();
    // Off: commits skip syncing to storage (a crash may lose them). Only for
    // throwaway stores such as the fuzz target's; takes effect at `open`.
    static void setSyncing(bool on);

    bool getBool(const std::string& key, bool def = false);
    int32_t getInt(const std::string& key, int32_t def = 0);
    std::string getString(const std::string& key, const std::string& def = {});
    DataValue getData(const std::string& key);  // empty when absent

    void setBool(const std::string& key, bool v);
    void setInt(const std::string& key, int32_t v);
    void setString(const std::string& key, const std::string& v);
    void setData(const std::string& key, const DataValue& v);

    // Commits staged changes in one transaction; false when the write failed
    // (the changes stay staged, the previous committed values stay intact,
    // one warning is logged) and also when the store is only in memory.
    // When the whole batch does not fit for want of space, the keys given
    // to `setFirstKeys` are committed on their own; the rest stays staged.
    bool flush();

    // Keys a full disk gives up last (the game's best scores).
    void setFirstKeys(std::vector<std::string> keys);
    // Whether the key's latest value has reached the store file (false
    // while it is staged or the store is in memory).
    bool reachedStorage(const std::string& key) const;

    // Runs after every commit that reached the store file, so a host whose
    // files live in memory (the browser) can copy it to lasting storage.
    // One listener; an empty one removes it.
    void setCommitListener(std::function<void()> listener);

    ~KeyValueStore();

private:
    KeyValueStore();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vm
