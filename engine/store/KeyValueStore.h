// KeyValueStore: the persistent store of named values (settings, counters,
// best scores and games in progress). Backed by SQLite.
//
// `set*` stages a change in memory; `flush` commits every staged change in
// one transaction. `get*` sees staged changes. A damaged or unreadable store
// file is moved aside, a fresh store is used and one warning names both
// files; nothing throws.
//
// Location: the folder given to `open`, else $VELMORA_DATA_DIR, else
// $XDG_DATA_HOME/velmora, else ~/.local/share/velmora; the file is
// "store.sqlite" inside it.
#pragma once
#include <cstdint>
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
    void close();  // flushes, then closes
    std::string path() const;                // the database file in use, or empty
    static std::string defaultDirectory();

    bool getBool(const std::string& key, bool def = false);
    int32_t getInt(const std::string& key, int32_t def = 0);
    std::string getString(const std::string& key, const std::string& def = {});
    DataValue getData(const std::string& key);  // empty when absent

    void setBool(const std::string& key, bool v);
    void setInt(const std::string& key, int32_t v);
    void setString(const std::string& key, const std::string& v);
    void setData(const std::string& key, const DataValue& v);

    // Commits staged changes in one transaction; false when the write failed
    // (the changes stay staged, the previous committed values stay intact).
    bool flush();

    ~KeyValueStore();

private:
    KeyValueStore();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vm
