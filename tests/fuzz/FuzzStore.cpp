// The key-value store opening a damaged database file: whatever the file
// holds, opening, reading, writing and flushing must not crash, and a value
// written and flushed must read back. Syncing is off: the runs measure the
// reader, not the disk.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/store/KeyValueStore.h"
#include "engine/store/StoreLocation.h"

namespace fs = std::filesystem;

namespace {
fs::path gDir;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path dir = [] {
        // Memory-backed when the system has it: creating and deleting files
        // on a disk file system is most of the time of a run otherwise.
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                                  ? fs::path("/dev/shm")
                                  : fs::temp_directory_path();
        fs::path d = base / ("velmora-fuzz-store-" + std::to_string(getpid()));
        fs::create_directories(d);
        vm::KeyValueStore::setSyncing(false);
        gDir = d;
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(gDir, ignored);
        });
        return d;
    }();
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    {
        std::ofstream out(dir / vm::store::kStoreFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    vm::KeyValueStore& store = vm::KeyValueStore::instance();
    bool onDisk = store.open(dir.string());
    (void)store.getInt("curGameMode", 0);
    (void)store.getString("guide");
    (void)store.getData("combomodematrixdata");
    store.setInt("fuzz", 7);
    bool flushed = store.flush();
    if (onDisk && flushed && store.getInt("fuzz", 0) != 7) std::abort();
    store.close();
    return 0;
}
