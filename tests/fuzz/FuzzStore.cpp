// The key-value store opening a damaged database file: whatever the file
// holds, opening, reading, writing and flushing must not crash, and a value
// written and flushed must read back.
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("velmora-fuzz-store-" + std::to_string(getpid()));
        fs::create_directories(d);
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
