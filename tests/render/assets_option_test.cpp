// The launcher started on a named asset pack: --assets and VELMORA_ASSETS
// reach the game, and a folder without a pack stops it with one line and
// exit code 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/render/LaunchedGame.h"
#include "tests/support/HeadlessEngine.h"

namespace {

using rendertest::launch;
using rendertest::Outcome;

TEST(LauncherAssets, NamedPackIsUsedAndAFolderWithoutOneIsRefused) {
    testsupport::TempDir dir;
    // Must outlive the case table, which keeps a pointer to its characters in the "variable" case.
    const std::string pack = testsupport::sourceDir() + "/assets/pack";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* env;  // VELMORA_ASSETS, null: unset
        int code;
    };
    const Case cases[] = {
        {"option", {"--assets", pack}, nullptr, 0},
        {"variable", {}, pack.c_str(), 0},
        {"option over a bad variable", {"--assets", pack}, "/no/such/pack", 0},
        {"option without a pack", {"--assets", dir.path()}, nullptr, 2},
        {"variable without a pack", {}, "/no/such/pack", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set or cleared for each case before the launch, because launch copies this process's
        // environment into the child and a value from the previous case would carry over.
        if (c.env) setenv("VELMORA_ASSETS", c.env, 1);
        else unsetenv("VELMORA_ASSETS");
        std::vector<std::string> args = {"--headless", "--frames", "5", "--data-dir", dir.path() + "/data"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Outcome r = launch(args, dir.path());
        EXPECT_EQ(r.exitCode, c.code) << r.err;
        if (c.code == 2) {
            EXPECT_NE(r.err.find("not an asset pack"), std::string::npos) << r.err;
            // The first newline must be the last character, which means exactly one line. On empty
            // output both sides would be npos and match, so the check above for the message is
            // what rules that out.
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        } else {
            EXPECT_EQ(r.err.find("no asset pack"), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("missing"), std::string::npos) << r.err;
        }
    }
    // Later tests in this process would otherwise inherit the last case's bad folder.
    unsetenv("VELMORA_ASSETS");
}

}  // namespace
