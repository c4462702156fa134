// Location: the default folder follows the environment, the store opens
// there lazily, and missing folders are created private to the user.
#include <sys/stat.h>

#include "tests/engine/store/StoreTestSupport.h"

namespace vm::storetest {
namespace {

struct LocationCase {
    const char* name;
    std::optional<std::string> dataDir, xdgDataHome, home;
    std::string expected;
};

// GoogleTest finds this by argument type and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const LocationCase& c, std::ostream* os) { *os << c.name; }

class StoreLocation : public ::testing::TestWithParam<LocationCase> {};

TEST_P(StoreLocation, DefaultFolderFollowsTheEnvironment) {
    const LocationCase& c = GetParam();
    // All three variables are set for each case, so the environment of whoever runs the tests
    // cannot change the result.
    ScopedEnv a("VELMORA_DATA_DIR", c.dataDir), b("XDG_DATA_HOME", c.xdgDataHome), h("HOME", c.home);
    EXPECT_EQ(KeyValueStore::defaultDirectory(), c.expected);
}

// The first usable variable wins. VELMORA_DATA_DIR is taken as it stands, while the other two get
// a folder appended; the trailing slash in "/xdg/" must not be doubled.
INSTANTIATE_TEST_SUITE_P(
    Env, StoreLocation,
    ::testing::Values(
        LocationCase{"DataDirWins", "/data/v", "/xdg", "/home/p", "/data/v"},
        LocationCase{"EmptyDataDirIsIgnored", "", "/xdg", "/home/p", "/xdg/velmora"},
        LocationCase{"XdgDataHome", std::nullopt, "/xdg/", "/home/p", "/xdg/velmora"},
        LocationCase{"RelativeXdgIsIgnored", std::nullopt, "rel/xdg", "/home/p", "/home/p/.local/share/velmora"},
        LocationCase{"Home", std::nullopt, std::nullopt, "/home/p", "/home/p/.local/share/velmora"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, FirstUseOpensTheDefaultLocation) {
    store.close();
    // Reading is enough to open the store, and a missing key gives back the caller's default.
    EXPECT_EQ(store.getInt("anything", 3), 3);
    EXPECT_EQ(store.path(), tmp / "default/store.sqlite");
    store.setBool("soundmusic", true);
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(fs::exists(tmp / "default/store.sqlite"));
}

TEST_F(StoreTest, MissingFoldersAreCreatedPrivate) {
    ASSERT_TRUE(store.open(tmp / "a/b/c"));
    for (const char* part : {"a", "a/b", "a/b/c"}) {
        struct stat st {};
        ASSERT_EQ(::stat((tmp / part).c_str(), &st), 0) << part;
        // The mask drops the file type bits. Every level is checked, since a private last folder
        // says nothing about the parents created with it.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << part;
    }
}

}  // namespace
}  // namespace vm::storetest
