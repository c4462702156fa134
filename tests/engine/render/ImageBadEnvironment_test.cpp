// A picture file cut short anywhere (inside the signature, the header, the
// pixel data, or just before the end marker) is refused through the loader
// the game uses: no sprite, one warning naming the file, one report entry,
// and the same name asked again is not warned about twice.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/AssetReport.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "tests/support/HeadlessEngine.h"

namespace {

std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Cut {
    const char* where;
    // Bytes kept, from the whole file's size.
    size_t (*keep)(size_t size);
};

const Cut kCuts[] = {
    {"signature", [](size_t) { return size_t(5); }},
    {"header", [](size_t) { return size_t(20); }},
    {"after the header", [](size_t) { return size_t(33); }},
    {"pixel data", [](size_t size) { return size / 2; }},
    {"last pixel bytes", [](size_t size) { return size - 16; }},
};

class TruncatedPicture : public testsupport::HeadlessEngine, public ::testing::WithParamInterface<Cut> {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        vm::FileUtils::instance().setResourceRoots({dataDir()});
        vm::TextureCache::instance().removeAll();
        // A real picture with enough pixels to be compressed over many bytes.
        const int w = 64, h = 64;
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
        for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>((i * 7919u) >> 3);
        ASSERT_TRUE(vm::writePng(dataDir() + "/whole.png", w, h, px));
        whole_ = readAll(dataDir() + "/whole.png");
        ASSERT_GT(whole_.size(), 64u);
    }
    void TearDown() override {
        vm::TextureCache::instance().removeAll();
        HeadlessEngine::TearDown();
    }
    std::vector<uint8_t> whole_;
};

TEST_P(TruncatedPicture, NoSpriteAndOneWarningNamingTheFile) {
    const size_t keep = GetParam().keep(whole_.size());
    ASSERT_LT(keep, whole_.size());
    {
        std::ofstream out(dataDir() + "/cut.png", std::ios::binary);
        out.write(reinterpret_cast<const char*>(whole_.data()), static_cast<std::streamsize>(keep));
    }
    testsupport::LogCapture log;
    EXPECT_EQ(vm::Sprite::create("cut.png"), nullptr);
    EXPECT_EQ(vm::Sprite::create("cut.png"), nullptr);
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_NE(log.warnings()[0].find("cut.png"), std::string::npos) << log.warnings()[0];
    ASSERT_EQ(vm::AssetReport::instance().entries().size(), 1u);
    EXPECT_EQ(vm::AssetReport::instance().entries()[0].kind, "image");
    // The whole picture next to it still loads.
    EXPECT_NE(vm::Sprite::create("whole.png"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cuts, TruncatedPicture, ::testing::ValuesIn(kCuts),
                         [](const ::testing::TestParamInfo<Cut>& info) {
                             std::string name = info.param.where;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

}  // namespace
