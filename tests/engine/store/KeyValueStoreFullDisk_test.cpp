// A nearly full disk: the store's files stay small, the keys named first are
// saved when a whole save does not fit, and a store that had to start in
// memory for want of space goes back to its file once there is room. Each
// runs on a small tmpfs and skips where none can be mounted.
#include <sqlite3.h>

#include "tests/engine/store/SmallDisk.h"
#include "tests/engine/store/StoreTestSupport.h"

namespace vm::storetest {
namespace {

using StoreFullDisk = StoreTest;

// What the file holds, read past the store.
std::optional<int64_t> committedInt(const std::string& file, const char* key) {
    sqlite3* db = nullptr;
    std::optional<int64_t> out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW) out = sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Many saves leave nothing beside the store file, and the file stays a few
// pages: a commit needs room only for what it changes.
TEST_F(StoreFullDisk, ManySavesLeaveOnlyASmallFile) {
    SmallDisk disk(256 * 1024);
    if (!disk.ok()) GTEST_SKIP() << disk.why();
    ASSERT_TRUE(store.open(disk.path()));
    for (int i = 0; i < 300; ++i) {
        store.setInt("best", i);
        store.setData("game", pattern(1232, uint8_t(i)));
        store.setData("other", pattern(436, uint8_t(i + 1)));
        ASSERT_TRUE(store.flush()) << "save " << i << ": " << (log.warnings.empty() ? "" : log.warnings.back());
    }
    EXPECT_EQ(filesIn(disk.path()), std::vector<std::string>{"store.sqlite"});
    EXPECT_LT(fs::file_size(disk / "store.sqlite"), 16u * 1024);
    EXPECT_TRUE(log.warnings.empty()) << log.warnings.front();
}

// The whole save does not fit; the key named first does, alone, and the
// rest stays pending until there is room.
TEST_F(StoreFullDisk, WhenAWholeSaveDoesNotFitTheFirstKeysAreSavedAlone) {
    SmallDisk disk(256 * 1024);
    if (!disk.ok()) GTEST_SKIP() << disk.why();
    ASSERT_TRUE(store.open(disk.path()));
    store.setFirstKeys({"best"});
    store.setInt("best", 1);
    ASSERT_TRUE(store.flush());
    ASSERT_TRUE(disk.fillLeaving(48 * 1024));

    store.setInt("best", 2);
    store.setData("big", pattern(200 * 1024));
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(committedInt(disk / "store.sqlite", "best"), 2);
    EXPECT_TRUE(store.reachedStorage("best"));
    EXPECT_FALSE(store.reachedStorage("big"));
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("most important"), std::string::npos) << log.warnings[0];

    disk.removeFiller();
    EXPECT_TRUE(store.flush());
    store.close();
    ASSERT_TRUE(store.open(disk.path()));
    EXPECT_EQ(store.getInt("best"), 2);
    EXPECT_EQ(store.getData("big"), pattern(200 * 1024));
}

// A disk with no room at launch keeps the store in memory; once room comes
// back the next save opens the file and writes everything changed meanwhile.
TEST_F(StoreFullDisk, AStoreThatStartedInMemoryGoesBackToItsFileOnceThereIsRoom) {
    SmallDisk disk(128 * 1024);
    if (!disk.ok()) GTEST_SKIP() << disk.why();
    ASSERT_TRUE(store.open(disk.path()));
    store.setInt("kept", 7);
    store.setInt("best", 1);
    ASSERT_TRUE(store.flush());
    store.close();
    ASSERT_TRUE(disk.fillLeaving(0));

    log.warnings.clear();
    EXPECT_FALSE(store.open(disk.path()));
    EXPECT_EQ(store.getInt("kept"), 7);  // read from the file into memory
    store.setInt("best", 2);
    EXPECT_FALSE(store.flush());
    store.setInt("best", 3);
    store.setString("name", "Ada");
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(log.warnings.size(), 1u);

    disk.removeFiller();
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.path(), disk / "store.sqlite");
    ASSERT_EQ(log.warnings.size(), 2u);
    EXPECT_NE(log.warnings[1].find("room again"), std::string::npos) << log.warnings[1];
    store.setInt("after", 1);
    EXPECT_TRUE(store.flush());
    store.close();
    ASSERT_TRUE(store.open(disk.path()));
    EXPECT_EQ(store.getInt("best"), 3);
    EXPECT_EQ(store.getInt("kept"), 7);
    EXPECT_EQ(store.getString("name"), "Ada");
    EXPECT_EQ(store.getInt("after"), 1);
}

}  // namespace
}  // namespace vm::storetest
