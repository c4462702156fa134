// Where the launcher finds its asset pack: --assets, then VELMORA_ASSETS,
// then next to the executable (installed prefix, or the nearest assets/pack
// walking up from a build tree); a named folder that holds no pack is
// refused with one line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/library/AssetRoots.h"
#include "host/library/LauncherOptions.h"

namespace {

namespace fs = std::filesystem;

// Builds a small directory tree for each test and removes it afterwards. The process id in its
// name keeps test processes running side by side out of each other's folders.
class AssetRoots : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("velmora-roots-" + std::to_string(::getpid()));
        // Clears what a killed run with the same process id may have left; creating the link below
        // would throw if it already existed.
        fs::remove_all(root);
        // A build tree with a linked assets folder, a pack of its own and an
        // installed prefix.
        fs::create_directories(root / "src/assets/pack/gameui");
        fs::create_directories(root / "out/build/host");
        // Needs out/build from the line before. The link puts assets/pack one level above
        // out/build/host, although the real folder lies under src.
        fs::create_directory_symlink(root / "src/assets", root / "out/build/assets");
        fs::create_directories(root / "mine/gameui");
        fs::create_directories(root / "prefix/bin");
        fs::create_directories(root / "prefix/share/velmora/gameui");
        // Has no gameui folder inside, unlike the folders the tests expect to be accepted as
        // packs.
        fs::create_directories(root / "empty");
    }
    void TearDown() override { fs::remove_all(root); }
    // Only joins the path, so it also serves for folders that do not exist, such as "nowhere".
    std::string at(const char* rel) const { return (root / rel).string(); }
    fs::path root;
};

TEST_F(AssetRoots, ChoosesOptionThenVariableThenTheLaunchersSurroundings) {
    struct Case {
        const char* name;
        std::string option;
        std::string env;
        std::string exeDir;
        std::string expected;  // empty: none found
    };
    const std::vector<Case> cases = {
        {"option first", at("mine"), at("prefix/share/velmora"), at("out/build/host"), at("mine")},
        {"then the variable", "", at("mine"), at("out/build/host"), at("mine")},
        {"empty variable is unset", "", "", at("out/build/host"), at("out/build/assets/pack")},
        {"build tree outside the sources, through its link", "", "", at("out/build/host"),
         at("out/build/assets/pack")},
        {"installed prefix", "", "", at("prefix/bin"), at("prefix/share/velmora")},
        {"nothing near", "", "", at("empty"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> roots;
        std::string error;
        // Finding nothing is still a success: the "nothing near" case expects true with no roots,
        // while false is kept for a named folder that is refused.
        ASSERT_TRUE(chooseAssetRoot(c.option, c.env.c_str(), c.exeDir, roots, error)) << error;
        if (c.expected.empty()) {
            EXPECT_TRUE(roots.empty());
        } else {
            ASSERT_EQ(roots.size(), 1u);
            // Resolves links on both sides, so out/build/assets/pack and src/assets/pack count as
            // the same folder and either spelling passes.
            EXPECT_EQ(fs::weakly_canonical(roots[0]), fs::weakly_canonical(c.expected));
        }
    }
}

TEST_F(AssetRoots, NamedFolderWithoutAPackIsRefusedWithOneLine) {
    struct Case {
        std::string option;
        const char* env;
        const char* source;
    };
    // An existing folder without a pack, two that do not exist, and src/assets, which is only the
    // parent of a pack. A null variable stands for one that is not set.
    for (const Case& c : {Case{at("empty"), nullptr, "--assets"}, Case{at("nowhere"), nullptr, "--assets"},
                          Case{"", "/no/such/folder", "VELMORA_ASSETS"}, Case{at("src/assets"), nullptr, "--assets"}}) {
        SCOPED_TRACE(c.option + (c.env ? c.env : ""));
        std::vector<std::string> roots;
        std::string error;
        // The executable's folder is one from which a pack can be found, so a refusal here also
        // shows that a bad name does not fall back to the search.
        EXPECT_FALSE(chooseAssetRoot(c.option, c.env, at("out/build/host"), roots, error));
        EXPECT_NE(error.find(c.source), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_TRUE(roots.empty());
    }
}

TEST(AssetsOption, TakesAFolderAndRefusesAnEmptyOne) {
    LauncherOptions o;
    std::string error;
    const char* good[] = {"velmora", "--assets", "/opt/pack"};
    ASSERT_TRUE(parseLauncherOptions(3, good, o, error)) << error;
    EXPECT_EQ(o.assetsDir, "/opt/pack");
    // The form with an equals sign and nothing after it must fail, rather than count as the option
    // not being given.
    const char* empty[] = {"velmora", "--assets="};
    EXPECT_FALSE(parseLauncherOptions(2, empty, o, error));
    EXPECT_NE(error.find("--assets"), std::string::npos);
}

}  // namespace
