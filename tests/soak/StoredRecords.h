// StoredRecords: reads the game records as they are committed on disk,
// through a read-only SQLite connection of its own, so a check sees what a
// relaunch would load and not the store's staged changes.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace soak {

// One saved board: 100 cells row-major (-1 empty, 12 a bomb) and the score.
struct StoredBoard {
    std::vector<int32_t> cells;
    int32_t score = 0;
};

class StoredRecords {
public:
    StoredRecords() = default;
    ~StoredRecords();
    StoredRecords(const StoredRecords&) = delete;
    StoredRecords& operator=(const StoredRecords&) = delete;

    // Opens the database file read-only; false (with `error` set) when it cannot.
    bool open(const std::string& file, std::string& error);
    // The committed value of `key`; empty when absent.
    std::vector<uint8_t> value(const std::string& key);
    // The board record of `key` ("combomodematrixdata", "hexmodematrixdata",
    // "rotatemodematrixdata", "bombmatrixdata", "matrixdata") decoded with
    // the game's own codec; nullopt for an unknown key.
    std::optional<StoredBoard> board(const std::string& key);

private:
    sqlite3* db_ = nullptr;
};

}  // namespace soak
