// Durability: a killed process keeps exactly what was flushed, and a flush
// that cannot be written leaves the file as it was and the changes pending.
#include <sqlite3.h>
#include <sys/resource.h>

#include <csignal>

#include "tests/engine/store/StoreTestSupport.h"

namespace vm::storetest {
namespace {

using StoreDurability = StoreTest;

TEST_F(StoreDurability, KilledProcessKeepsFlushedAndLosesStagedChanges) {
    const std::string dir = tmp / "store";
    store.close();
    const int status = runInChild([&] {
        if (!store.open(dir)) return 1;
        store.setInt("kept", 1);
        store.setString("name", "Ada");
        if (!store.flush()) return 2;
        store.setInt("kept", 2);
        store.setString("lost", "x");
        if (store.getInt("kept") != 2 || store.getString("lost") != "x") return 3;
        std::raise(SIGKILL);  // no flush, no destructor, no close
        return 4;
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

    ASSERT_TRUE(store.open(dir));
    EXPECT_EQ(store.getInt("kept"), 1);
    EXPECT_EQ(store.getString("name"), "Ada");
    EXPECT_EQ(store.getString("lost", "none"), "none");
    EXPECT_TRUE(log.warnings.empty()) << log.warnings.front();  // a crash is not damage
}

// Reads one integer straight from the file, bypassing the store.
std::optional<int> committedInt(const std::string& file, const char* key) {
    sqlite3* db = nullptr;
    std::optional<int> out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW) out = sqlite3_column_int(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// A file-size limit makes the write fail the way a full disk does.
TEST_F(StoreDurability, FailedFlushKeepsFileIntactAndChangesPending) {
    const std::string dir = tmp / "store";
    const DataValue big = pattern(2 * 1024 * 1024, 5);
    store.close();
    const int status = runInChild([&] {
        if (!store.open(dir)) return 1;
        const std::string file = store.path();
        store.setInt("score", 1);
        if (!store.flush()) return 2;

        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{};
        ::getrlimit(RLIMIT_FSIZE, &lim);
        const rlimit small{64 * 1024, lim.rlim_max};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return 3;

        store.setInt("score", 2);
        store.setData("big", big);
        if (store.flush()) return 4;
        if (log.warnings.size() != 1) return 5;
        if (store.getInt("score") != 2 || store.getData("big") != big) return 6;
        if (committedInt(file, "score") != 1) return 7;  // nothing half-written

        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return 8;
        if (!store.flush()) return 9;  // the retry writes the same changes
        store.close();
        return 0;
    });
    ASSERT_TRUE(WIFEXITED(status)) << "child status " << status;
    ASSERT_EQ(WEXITSTATUS(status), 0) << "failed check number";

    ASSERT_TRUE(store.open(dir));
    EXPECT_EQ(store.getInt("score"), 2);
    EXPECT_EQ(store.getData("big"), big);
}

}  // namespace
}  // namespace vm::storetest
