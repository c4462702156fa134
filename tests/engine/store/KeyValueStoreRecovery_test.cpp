// Recovery: a damaged file is moved aside and a fresh store works; a folder
// that cannot be used gives one warning and an in-memory store, and the
// existing files stay exactly as they were.
#include <grp.h>
#include <sys/stat.h>

#include <sqlite3.h>

#include <random>

#include "tests/engine/store/SmallDisk.h"
#include "tests/engine/store/StoreTestSupport.h"

namespace vm::storetest {
namespace {

// The generator has a fixed seed, so a given length yields the same bytes on every run and a
// failing case can be repeated. Two calls of the same length return identical data, as the "-wal"
// and "-shm" companions below do.
std::string randomBytes(size_t n) {
    std::mt19937 rng(1234);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

// The bytes of a real store holding many rows and a large value.
std::string realStoreBytes(const std::string& dir) {
    // Works on the process-wide store instance and leaves it closed, so that the test can open its
    // own folder afterwards.
    auto& s = KeyValueStore::instance();
    s.open(dir);
    // The letter cycles through the alphabet: key0 holds 200 times 'a', key1 'b', and key26 'a'
    // again. StoreDamage later asks for key1 to see that nothing of this content shows up in the
    // fresh store.
    for (int i = 0; i < 500; ++i) s.setString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
    // Together with the rows this makes a file of some 400 KB, so cutting it in half loses real
    // pages and overwriting 8192 bytes from offset 4096 stays well inside it.
    s.setData("big", pattern(300 * 1024));
    s.flush();
    // Closed before the file is read, so the returned bytes are those of a store no longer in use.
    s.close();
    return readFile(dir + "/store.sqlite");
}

// A healthy SQLite file made by another program, holding a table of our
// table's name with other columns.
std::string foreignStoreBytes(const std::string& dir) {
    // SQLite creates a missing file but not a missing folder, so the folder has to exist before
    // the open.
    fs::create_directories(dir);
    const std::string file = dir + "/foreign.sqlite";
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // SQLite itself finds nothing wrong with this file. Only a query for the key and value
    // columns, which this kv table does not have, shows that it is not one of our stores.
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE kv(name TEXT, amount REAL); INSERT INTO kv VALUES('x', 1.5);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    return readFile(file);
}

// Lists the names of files moved aside, companions included. Directory order is unspecified, hence
// the sort; it also puts a main file directly before its own "-shm" and "-wal", because a name
// sorts ahead of longer names that begin with it.
std::vector<std::string> damagedFiles(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        if (name.rfind("store.sqlite.damaged-", 0) == 0) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The content is a function rather than a string so that it is built inside the running test,
// where a scratch folder exists, and not while the cases are being registered.
struct DamageCase {
    const char* name;
    std::function<std::string(const std::string& scratch)> bytes;
    bool withCompanions;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of a byte
// dump of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class StoreDamage : public StoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(StoreDamage, DamagedFileIsMovedAsideAndAFreshStoreWorks) {
    const DamageCase& c = GetParam();
    const std::string dir = tmp / "store";
    const std::string file = dir + "/store.sqlite";
    // Built in a separate scratch folder, so files left over from making the content cannot be
    // counted among those in the store's folder. Some cases use the store for this, which is why
    // the log is cleared only afterwards.
    const std::string original = c.bytes(tmp / "scratch");
    fs::create_directories(dir);
    writeFile(file, original);
    if (c.withCompanions) {
        // SQLite pairs these files with a database by name alone. They have to move together with
        // the damaged file, or they would lie beside the fresh store as if they belonged to it.
        writeFile(file + "-wal", randomBytes(100));
        writeFile(file + "-shm", randomBytes(100));
    }
    log.warnings.clear();

    ASSERT_TRUE(store.open(dir));
    EXPECT_EQ(store.path(), file);
    const auto aside = damagedFiles(dir);
    // With companions there are three files: the store, its "-shm" and its "-wal".
    const size_t expectedFiles = c.withCompanions ? 3 : 1;
    ASSERT_EQ(aside.size(), expectedFiles);
    const std::string asidePath = dir + "/" + aside.front();
    EXPECT_EQ(readFile(asidePath), original);
    if (c.withCompanions) {
        EXPECT_EQ(aside[1], aside[0] + "-shm");
        EXPECT_EQ(aside[2], aside[0] + "-wal");
    }
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find(file), std::string::npos) << log.warnings[0];
    EXPECT_NE(log.warnings[0].find(asidePath), std::string::npos) << log.warnings[0];
    EXPECT_EQ(log.warnings[0].find('\n'), std::string::npos) << "one line: " << log.warnings[0];

    // The replacement must be a real store on disk, not just one in memory: the value has to
    // survive a close and a second open, which must add no further warning.
    store.setInt("fresh", 1);
    ASSERT_TRUE(store.flush());
    store.close();
    ASSERT_TRUE(store.open(dir));
    EXPECT_EQ(store.getInt("fresh"), 1);
    EXPECT_EQ(store.getString("key1", "gone"), "gone");
    EXPECT_EQ(log.warnings.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StoreDamage,
    ::testing::Values(
        DamageCase{"RandomBytes", [](const std::string&) { return randomBytes(8192); }, false},
        DamageCase{"RandomBytesWithJournalFiles", [](const std::string&) { return randomBytes(8192); }, true},
        DamageCase{"ShortText", [](const std::string&) { return std::string("not a store at all\n"); }, false},
        DamageCase{"TruncatedDatabase",
                   [](const std::string& scratch) {
                       const std::string b = realStoreBytes(scratch);
                       return b.substr(0, b.size() / 2);
                   },
                   false},
        DamageCase{"OverwrittenPages",
                   [](const std::string& scratch) {
                       std::string b = realStoreBytes(scratch);
                       const std::string junk = randomBytes(8192);
                       // Replaces bytes 4096 to 12287 and leaves the length unchanged, so the
                       // damage cannot be noticed from the file's size.
                       b.replace(4096, junk.size(), junk);  // keeps the header, breaks the tree
                       return b;
                   },
                   false},
        // A valid header whose schema format (bytes 44-47, big-endian) is
        // newer than any SQLite knows: it refuses the file.
        DamageCase{"SchemaFormatAboveFour",
                   [](const std::string& scratch) {
                       std::string b = realStoreBytes(scratch);
                       b[44] = 0, b[45] = 0, b[46] = 0, b[47] = 5;
                       return b;
                   },
                   false},
        DamageCase{"OurTableWithoutOurColumns", [](const std::string& scratch) { return foreignStoreBytes(scratch); },
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, EarlierDamagedFilesAreNeverOverwritten) {
    const std::string dir = tmp / "store";
    fs::create_directories(dir);
    for (int round = 0; round < 2; ++round) {
        // In the second round this closes the fresh store that the first round opened, so the junk
        // replaces a file no longer in use. That round then needs a second name for the file it
        // moves aside.
        store.close();
        writeFile(dir + "/store.sqlite", "junk " + std::to_string(round));
        store.open(dir);
    }
    store.close();
    const auto aside = damagedFiles(dir);
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents{readFile(dir + "/" + aside[0]), readFile(dir + "/" + aside[1])};
    // Sorted because the test does not rely on which name belongs to which round; it only requires
    // both contents to have survived.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"junk 0", "junk 1"}));
}

struct UnusableCase {
    const char* name;
    const char* folder;  // relative to a folder holding the regular file "plain"
};

void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }

class StoreUnusableFolder : public StoreTest, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(StoreUnusableFolder, KeepsWorkingInMemoryAndLeavesTheFileAlone) {
    const std::string plain = tmp / "plain";
    writeFile(plain, "keep me");
    log.warnings.clear();

    EXPECT_FALSE(store.open(tmp / GetParam().folder));
    // An empty path is how the store shows that it has no file behind it.
    EXPECT_TRUE(store.path().empty());
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find(tmp / GetParam().folder), std::string::npos) << log.warnings[0];

    store.setInt("score", 9);
    store.setData("data", pattern(16));
    EXPECT_FALSE(store.flush());  // nothing reached storage
    EXPECT_EQ(store.getInt("score"), 9);
    EXPECT_EQ(store.getData("data"), pattern(16));
    store.close();
    EXPECT_EQ(log.warnings.size(), 1u);
    EXPECT_EQ(readFile(plain), "keep me");
}

INSTANTIATE_TEST_SUITE_P(Folders, StoreUnusableFolder,
                         ::testing::Values(UnusableCase{"FolderIsARegularFile", "plain"},
                                           UnusableCase{"ParentIsARegularFile", "plain/sub"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Maps each file name to its content, so comparing two snapshots reveals added, removed and
// changed files. Permissions and times are not part of it, which lets the tests change modes in
// between. The folder must hold only plain files.
std::map<std::string, std::string> folderSnapshot(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out[e.path().filename().string()] = readFile(e.path());
    return out;
}

// Root ignores permission bits, so the child drops to "nobody" when it can.
TEST_F(StoreTest, ReadOnlyFolderShowsSavedDataInMemoryAndLeavesTheFileAlone) {
    const std::string dir = tmp / "store";
    ASSERT_TRUE(store.open(dir));
    store.setInt("best", 4200);
    store.setData("data", pattern(16));
    ASSERT_TRUE(store.flush());
    store.close();
    const auto before = folderSnapshot(dir);
    ASSERT_EQ(before.size(), 1u);  // just the cleanly closed store file

    ::chmod(tmp.path().c_str(), 0755);
    ::chmod((dir + "/store.sqlite").c_str(), 0644);
    ::chmod(dir.c_str(), 0555);
    log.warnings.clear();
    // Runs in a child because giving up root cannot be undone, and the parent still has to restore
    // the modes. Exit codes 1 to 6 name the check that failed; 100 and above mean the conditions
    // could not be set up, and the test is skipped.
    const int status = runInChild([&] {
        // The order matters: once the user id is dropped, the process may no longer change its
        // groups.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 100;
        // Checks that the setup took effect: the folder must refuse writing but still allow
        // reaching the files inside it.
        if (::access(dir.c_str(), W_OK) == 0 || ::access(dir.c_str(), X_OK) != 0) return 101;
        if (store.open(dir)) return 1;
        if (log.warnings.size() != 1 || log.warnings[0].find(dir) == std::string::npos) return 2;
        if (store.getInt("best") != 4200 || store.getData("data") != pattern(16)) return 3;
        store.setInt("best", 5000);
        if (store.flush()) return 4;
        if (store.getInt("best") != 5000) return 5;
        store.close();
        return log.warnings.size() == 1 ? 0 : 6;
    });
    ::chmod(dir.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status)) << "child status " << status;
    if (WEXITSTATUS(status) >= 100) GTEST_SKIP() << "cannot make a folder read-only for this user";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed check number";
    EXPECT_EQ(folderSnapshot(dir), before);
}

// A healthy store that cannot be written (another user's file in a folder
// this user may write; one left in WAL mode by an older build, too) is not
// damaged: it is read into memory with one warning, and the folder is left
// exactly as it was, with no companion files beside it. Root ignores
// permission bits, so it runs the check as "nobody".
struct UnwritableCase {
    const char* name;
    bool walFile;
};

void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }

class StoreUnwritableFile : public StoreTest, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(StoreUnwritableFile, IsReadIntoMemoryAndNeverMovedAside) {
    const std::string dir = tmp / "store";
    const std::string file = dir + "/store.sqlite";
    ASSERT_TRUE(store.open(dir));
    store.setInt("best", 4200);
    store.setData("data", pattern(16));
    ASSERT_TRUE(store.flush());
    store.close();
    // The journal mode is recorded in the database file itself, so it outlasts this connection.
    // Closing the last connection removes the "-wal" and "-shm" files, so the snapshot below still
    // finds a single file.
    if (GetParam().walFile) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const auto before = folderSnapshot(dir);
    ASSERT_EQ(before.size(), 1u);

    const bool root = ::geteuid() == 0;
    ::chmod(tmp.path().c_str(), 0755);
    ::chmod(file.c_str(), 0444);
    // Owning the folder lets "nobody" rename files in it although the store file stays read-only.
    // Moving the file aside would therefore succeed, and the test shows that the store chooses not
    // to.
    if (root && ::chown(dir.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "cannot give the folder to nobody";
    log.warnings.clear();
    const std::string failure = runCheckedInChild([&]() -> std::string {
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            return "skip: cannot become nobody";
        if (::access(file.c_str(), W_OK) == 0) return "skip: the file is still writable";
        // Reported as a failure and not as a skip: in a folder that cannot be written, the file
        // could not be moved aside anyway and the test would prove nothing.
        if (::access(dir.c_str(), W_OK) != 0) return "the folder is not writable for this user";
        if (store.open(dir)) return "the store claims to write the file";
        if (log.warnings.size() != 1) return std::to_string(log.warnings.size()) + " warnings, not one";
        if (log.warnings[0].find("damaged") != std::string::npos) return "called damaged: " + log.warnings[0];
        if (store.getInt("best") != 4200 || store.getData("data") != pattern(16)) return "the saved data is not there";
        store.setInt("best", 5000);
        if (store.flush()) return "a flush claims to reach the file";
        if (store.getInt("best") != 5000) return "memory lost the change";
        store.close();
        return log.warnings.size() == 1 ? "" : "more warnings: " + log.warnings.back();
    });
    ::chmod(file.c_str(), 0644);
    // The child can only hand back text, so the prefix tells a skip from a failure; substr(6)
    // drops "skip: " and keeps the reason.
    if (failure.rfind("skip: ", 0) == 0) GTEST_SKIP() << failure.substr(6);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(folderSnapshot(dir), before);
}

INSTANTIATE_TEST_SUITE_P(Files, StoreUnwritableFile,
                         ::testing::Values(UnwritableCase{"RollbackJournalFile", false},
                                           UnwritableCase{"WalFileOfAnOlderBuild", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same store on a read-only mount: read, played in memory, untouched.
TEST_F(StoreTest, AStoreOnAReadOnlyMountIsReadIntoMemory) {
    SmallDisk disk(256 * 1024);
    if (!disk.ok()) GTEST_SKIP() << disk.why();
    ASSERT_TRUE(store.open(disk.path()));
    store.setInt("best", 77);
    ASSERT_TRUE(store.flush());
    store.close();
    ASSERT_TRUE(disk.remountReadOnly());
    // Taken after the remount, so it records exactly what the read-only open below finds.
    const auto before = folderSnapshot(disk.path());
    log.warnings.clear();
    EXPECT_FALSE(store.open(disk.path()));
    EXPECT_EQ(store.getInt("best"), 77);
    store.setInt("best", 78);
    EXPECT_FALSE(store.flush());
    store.close();
    EXPECT_EQ(log.warnings.size(), 1u);
    EXPECT_EQ(folderSnapshot(disk.path()), before);
}

// A value stored under another type reads as the default, with one word
// naming the key however often it is read.
TEST_F(StoreTest, AValueOfAnotherTypeReadsAsTheDefaultWithOneWarning) {
    ASSERT_TRUE(store.open(tmp / "store"));
    store.setInt("guide", 3);
    ASSERT_TRUE(store.flush());
    log.warnings.clear();
    // Two reads of the wrong type, as string and as bool, must share one warning. The getInt after
    // them shows that a mismatched read leaves the stored value alone.
    EXPECT_EQ(store.getString("guide", "none"), "none");
    EXPECT_FALSE(store.getBool("guide", false));
    EXPECT_EQ(store.getInt("guide"), 3);
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("\"guide\""), std::string::npos) << log.warnings[0];
}

}  // namespace
}  // namespace vm::storetest
