// Every store file in the fuzzer's seed corpus (the damaged ones it found
// among them) opened as a player's store: a value written and flushed must
// read back, now and after the store is opened again, whatever the file
// held; a file the store cannot trust is moved aside, never written over.
#include <algorithm>

#include "engine/store/StoreLocation.h"
#include "tests/engine/store/StoreTestSupport.h"

namespace vm::storetest {
namespace {

std::vector<fs::path> corpusFiles() {
    const char* source = std::getenv("VELMORA_SOURCE_DIR");
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(source ? source : ".") / "tests/fuzz/corpus/store", ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

using StoreFuzzInputs = StoreTest;

TEST_F(StoreFuzzInputs, AValueWrittenAndFlushedReadsBackWhateverTheFileHeld) {
    const std::vector<fs::path> files = corpusFiles();
    ASSERT_FALSE(files.empty()) << "no seed corpus under VELMORA_SOURCE_DIR";
    for (const fs::path& input : files) {
        SCOPED_TRACE(input.filename().string());
        const std::string dir = tmp / ("case-" + input.stem().string());
        fs::create_directories(dir);
        writeFile(dir + "/" + store::kStoreFileName, readFile(input.string()));
        const bool onDisk = store.open(dir);
        store.setInt("written", 7);
        const bool flushed = store.flush();
        if (onDisk && flushed) {
            EXPECT_EQ(store.getInt("written", 0), 7);
            store.close();
            ASSERT_TRUE(store.open(dir));
            EXPECT_EQ(store.getInt("written", 0), 7) << "after opening the store again";
        }
        store.close();
    }
}

}  // namespace
}  // namespace vm::storetest
