// FileUtils: the search order over roots and folders, and the remembered
// paths: a found name is not looked up again until the roots or folders
// change, a missing name is looked for every time.
#include "engine/base/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/HeadlessEngine.h"

namespace {

// Checks how names resolve to paths, and file reading, against real files in a temporary folder.
// Each test gets a fresh fixture whose only root is that folder, with "a" searched before "b". A
// test writes files, resolves names and compares the results as paths relative to the root. Files
// stay on disk for the whole test, so later steps see what earlier ones wrote.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.path() + "/a");
        std::filesystem::create_directories(dir.path() + "/b");
        files.setResourceRoots({dir.path()});
        files.setSearchPaths({"a", "b"});
    }
    // The file holds its own relative path. The temporary stream closes at the end of the
    // statement, so the file is complete before the next look-up.
    void write(const std::string& relative) { std::ofstream(dir.path() + "/" + relative) << relative; }
    // Cuts the root and its slash off the result, so the root "/t" turns "/t/a/x.png" into
    // "a/x.png"; a miss stays empty.
    std::string found(const std::string& name) const {
        const std::string p = files.fullPathForFilename(name);
        return p.empty() ? std::string() : p.substr(dir.path().size() + 1);
    }

    testsupport::TempDir dir;
    vm::FileUtils files;
};

TEST_F(FileUtilsTest, FoldersAreSearchedInOrderThenTheRoot) {
    const struct {
        const char* name;
        const char* existing[3];
        const char* expected;
    } cases[] = {
        {"x.png", {"b/x.png", "x.png", nullptr}, "b/x.png"},
        {"y.png", {"a/y.png", "b/y.png", nullptr}, "a/y.png"},
        {"z.png", {"z.png", nullptr, nullptr}, "z.png"},
        {"w.png", {nullptr, nullptr, nullptr}, ""},
        {"b/v.png", {"b/v.png", nullptr, nullptr}, "b/v.png"},
    };
    // The cases share one folder, so each uses a name of its own to keep earlier files from
    // answering.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* e : c.existing)
            if (e) write(e);
        EXPECT_EQ(found(c.name), c.expected);
    }
}

TEST_F(FileUtilsTest, AFoundPathIsRememberedUntilTheFoldersChange) {
    write("b/pic.png");
    EXPECT_EQ(found("pic.png"), "b/pic.png");
    const uint64_t before = files.searchGeneration();
    write("a/pic.png");  // would now win the search
    EXPECT_EQ(found("pic.png"), "b/pic.png");
    EXPECT_EQ(files.searchGeneration(), before);
    // Setting the same folders again still counts as a change.
    files.setSearchPaths({"a", "b"});
    EXPECT_NE(files.searchGeneration(), before);
    EXPECT_EQ(found("pic.png"), "a/pic.png");
    files.setSearchPaths({"b"});
    EXPECT_EQ(found("pic.png"), "b/pic.png");
    files.setResourceRoots({});
    EXPECT_EQ(found("pic.png"), "");
}

TEST_F(FileUtilsTest, AMissingNameIsLookedForAgain) {
    EXPECT_EQ(found("late.png"), "");
    // Nothing is purged or set between the look-ups, so a remembered miss would fail here.
    write("b/late.png");
    EXPECT_EQ(found("late.png"), "b/late.png");
}

TEST_F(FileUtilsTest, PurgingForgetsRememberedPaths) {
    write("a/gone.png");
    EXPECT_EQ(found("gone.png"), "a/gone.png");
    std::filesystem::remove(dir.path() + "/a/gone.png");
    write("b/gone.png");
    files.purgeCachedPaths();
    EXPECT_EQ(found("gone.png"), "b/gone.png");
}

}  // namespace

namespace {

// A file is read whole and exactly, whatever its size against the reader's
// block: empty, under one block, several blocks and a part, every byte value.
TEST_F(FileUtilsTest, AFileIsReadWholeAndExactly) {
    for (size_t size : {size_t(0), size_t(1), size_t(16383), size_t(16384), size_t(40000)}) {
        SCOPED_TRACE(size);
        std::vector<unsigned char> bytes(size);
        // 7 is odd, so any 256 bytes in a row from a multiple of 256 hold every value; i / 256
        // shifts each such run by one, so byte 0 is 0 and byte 256 is 1, and a repeated block
        // shows.
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>((i * 7 + i / 256) & 0xff);
        {
            std::ofstream out(dir.path() + "/a/data.bin", std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
        }
        files.purgeCachedPaths();
        const auto read = files.readBytes("data.bin");
        // An empty file must still give a value, with zero bytes; only a failed read gives none.
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, bytes);
    }
    EXPECT_FALSE(vm::FileUtils::readFileAtPath(dir.path() + "/a/none.bin").has_value());
}

}  // namespace
