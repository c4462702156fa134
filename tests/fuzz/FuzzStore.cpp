// The key-value store opening a damaged database file: whatever the file
// holds, opening, reading, writing and flushing must not crash, and a value
// written and flushed must read back. Syncing is off: the runs measure the
// reader, not the disk. The folder, the log and SQLite are set up once.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/StoreLocation.h"

namespace fs = std::filesystem;

namespace {

fs::path gDir;
std::string gFile;

// What a run may leave in the folder: the store file, its journal or log,
// and a damaged file moved aside (with its companions).
void emptyFolder() {
    for (const auto& entry : fs::directory_iterator(gDir)) ::unlink(entry.path().c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Memory-backed when the system has it: creating and deleting files
    // on a disk file system is most of the time of a run otherwise.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                              ? fs::path("/dev/shm")
                              : fs::temp_directory_path();
    gDir = base / ("velmora-fuzz-store-" + std::to_string(getpid()));
    fs::create_directories(gDir);
    gFile = (gDir / vm::store::kStoreFileName).string();
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(gDir, ignored);
    });
    vm::KeyValueStore::setSyncing(false);
    // SQLite's count of the memory it holds takes a lock at every allocation;
    // nothing here reads it.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    vm::setLogSink([](vm::LogLevel, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    emptyFolder();
    {
        const int fd = ::open(gFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) std::abort();
        for (size_t done = 0; done < size;) {
            const ssize_t n = ::write(fd, data + done, size - done);
            if (n <= 0) std::abort();
            done += static_cast<size_t>(n);
        }
        ::close(fd);
    }
    vm::KeyValueStore& store = vm::KeyValueStore::instance();
    bool onDisk = store.open(gDir.string());
    (void)store.getInt("curGameMode", 0);
    (void)store.getString("guide");
    (void)store.getData("combomodematrixdata");
    store.setInt("fuzz", 7);
    bool flushed = store.flush();
    if (onDisk && flushed && store.getInt("fuzz", 0) != 7) std::abort();
    store.close();
    return 0;
}
