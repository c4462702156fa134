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

// Reads one integer straight from the file, bypassing the store. The
// connection waits for locks instead of failing at once: the check is about
// what is committed, not about who holds the file at that instant.
std::optional<int> committedInt(const std::string& file, const char* key, std::string& why) {
    sqlite3* db = nullptr;
    std::optional<int> out;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 60000);
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) out = sqlite3_column_int(st, 0);
            else if (rc == SQLITE_DONE) why = "no row";
        }
        sqlite3_finalize(st);
    }
    if (!out && why.empty()) why = sqlite3_errstr(rc);
    sqlite3_close(db);
    return out;
}

std::string sizeOf(const std::string& path) {
    std::error_code ec;
    const auto n = fs::file_size(path, ec);
    return ec ? std::string("none") : std::to_string(n);
}

// A file-size limit makes the write fail the way a full disk does. The
// limit is set above the files' current sizes, so only growing them fails.
TEST_F(StoreDurability, FailedFlushKeepsFileIntactAndChangesPending) {
    const std::string dir = tmp / "store";
    const DataValue big = pattern(2 * 1024 * 1024, 5);
    store.close();
    const std::string failure = runCheckedInChild([&]() -> std::string {
        if (!store.open(dir)) return "open failed";
        const std::string file = store.path();
        store.setInt("score", 1);
        if (!store.flush()) return "first flush failed";

        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{};
        if (::getrlimit(RLIMIT_FSIZE, &lim) != 0) return "getrlimit failed";
        uintmax_t largest = 0;
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::error_code ec;
            const auto n = fs::file_size(file + suffix, ec);
            if (!ec && n > largest) largest = n;
        }
        const rlimit small{rlim_t(largest + 64 * 1024), lim.rlim_max};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return "setrlimit failed";

        store.setInt("score", 2);
        store.setData("big", big);
        const bool wrote = store.flush();
        const std::vector<std::string> warnings = log.warnings;
        std::string why;
        const std::optional<int> committed = committedInt(file, "score", why);
        const int pendingScore = store.getInt("score");
        const bool pendingBig = store.getData("big") == big;
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return "setrlimit could not restore the limit";

        const std::string sizes = " (file " + sizeOf(file) + ", wal " + sizeOf(file + "-wal") + " bytes)";
        if (wrote) return "the flush over the size limit succeeded" + sizes;
        if (warnings.size() != 1)
            return std::to_string(warnings.size()) + " warnings, expected one" +
                   (warnings.empty() ? std::string() : ": " + warnings.front());
        if (pendingScore != 2 || !pendingBig) return "the changes are no longer pending";
        if (committed != 1)
            return "the file holds " + (committed ? std::to_string(*committed) : "no score (" + why + ")") +
                   " after the failed flush" + sizes;
        // Every later save fails the same way while the disk stays full:
        // still the one warning.
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return "setrlimit failed";
        for (int i = 0; i < 5; ++i) {
            store.setInt("score", 3 + i);
            if (store.flush()) return "a flush over the size limit succeeded";
        }
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return "setrlimit could not restore the limit";
        if (log.warnings.size() != 1) return std::to_string(log.warnings.size()) + " warnings for six failed saves";
        if (!store.flush()) return "the retry did not write the changes: " + log.warnings.back();
        if (log.warnings.size() != 2 || log.warnings.back().find("works again") == std::string::npos)
            return "no single line saying saving works again";
        store.setInt("score", 2);
        if (!store.flush() || log.warnings.size() != 2) return "a good save after recovery was not quiet";
        store.close();
        return "";
    });
    ASSERT_EQ(failure, "");

    ASSERT_TRUE(store.open(dir));
    EXPECT_EQ(store.getInt("score"), 2);
    EXPECT_EQ(store.getData("big"), big);
}

}  // namespace
}  // namespace vm::storetest
