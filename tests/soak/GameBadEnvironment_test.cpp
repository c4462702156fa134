// The whole game on a damaged copy of its assets: a block picture cut short,
// the pause dialog's layout that is not JSON, and the fish animation naming a
// picture that is not there. The monkey plays on it as in the soak, every
// frame checked the same way; each damaged file is warned about once, by
// name, and whatever needs it is skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/soak/MonkeyFixture.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

class GameBadEnvironment : public soak::MonkeyFixture {
protected:
    void SetUp() override {
        MonkeyFixture::SetUp();
        const fs::path pack = testsupport::sourceDir() + "/assets/pack";
        const fs::path damaged = damaged_.path();
        const std::string block = readAll(pack / "classiceffect/block_3.png");
        ASSERT_GT(block.size(), 64u);
        writeAll(damaged / "classiceffect/block_3.png", block.substr(0, block.size() / 2));
        writeAll(damaged / "gameui/pause.json", readAll(pack / "gameui/pause.json").substr(0, 40));
        std::string fish = readAll(pack / "anim/yu.ExportJson");
        const size_t at = fish.find("\"fish1_tail.png\"");
        ASSERT_NE(at, std::string::npos);
        fish.replace(at, 16, "\"fish1_gone.png\"");
        writeAll(damaged / "anim/yu.ExportJson", fish);
        // The damaged copies come first, the pack supplies everything else.
        vm::FileUtils::instance().setResourceRoots({damaged.string(), pack.string()});
    }
    testsupport::TempDir damaged_;
};

TEST_F(GameBadEnvironment, TheGamePlaysOnAndEachDamagedFileIsWarnedAboutOnce) {
    seedRun(31337u);
    launch();
    while (!done()) monkeyMove();
    ASSERT_FALSE(HasFailure());
    for (const char* kind : {"menu", "classic", "rotate", "bomb", "hex"})
        EXPECT_TRUE(reached(kind)) << "never reached " << kind;

    const char* const damagedFiles[] = {"block_3.png", "pause.json", "fish1_gone.png"};
    for (const char* file : damagedFiles) EXPECT_EQ(log_->countContaining(file), 1u) << file;
    for (const std::string& w : log_->warnings()) {
        bool named = w.find("missing") != std::string::npos;
        for (const char* file : damagedFiles) named = named || w.find(file) != std::string::npos;
        EXPECT_TRUE(named) << w;
    }
}

}  // namespace
