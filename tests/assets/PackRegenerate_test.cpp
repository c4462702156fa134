// The committed pack is exactly what the generator writes from the sources.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include "tests/assets/PackFiles.h"

// POSIX leaves this declaration to the program; it hands the child our own environment.
extern char** environ;

namespace {

// Gives the generator's exit code, or -1 when it can't be started or waited for, or is ended by a
// signal.
int runGenerator(const std::string& out) {
    std::vector<std::string> args = {VELMORA_ASSETGEN_PATH, "--src", packtest::srcDir(), "--out", out};
    std::vector<char*> argv;
    // These pointers reach into the strings of `args`, which must stay unchanged until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AssetPack, RegeneratingGivesTheCommittedFiles) {
    testsupport::TempDir tmp;
    ASSERT_FALSE(tmp.path().empty());
    ASSERT_EQ(runGenerator(tmp.path()), 0) << "the generator failed; run " << VELMORA_ASSETGEN_PATH << " by hand to see why";
    auto fresh = packtest::filesUnder(tmp.path());
    auto committed = packtest::filesUnder(packtest::packDir());
    // A generator that exits with 0 but writes nothing is caught here.
    ASSERT_FALSE(fresh.empty());
    for (const auto& [name, path] : fresh) {
        auto it = committed.find(name);
        if (it == committed.end()) {
            ADD_FAILURE() << name << " is generated but not committed";
            continue;
        }
        // Compared inside EXPECT_TRUE so that a mismatch doesn't print both files' bytes.
        EXPECT_TRUE(packtest::readAll(path) == packtest::readAll(it->second))
            << name << " differs from the committed file: regenerate the pack";
    }
    // The loop above can't see leftovers, so the committed names are checked the other way round.
    for (const auto& [name, path] : committed)
        EXPECT_TRUE(fresh.count(name)) << name << " is committed but no longer generated";
}

}  // namespace
