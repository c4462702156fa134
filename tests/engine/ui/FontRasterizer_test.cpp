// Text drawing through FreeType: the default font draws, and a font that is
// missing or cannot be read gives one warning naming it while the default
// font draws in its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/AssetReport.h"
#include "engine/base/FileUtils.h"
#include "engine/ui/FontRasterizer.h"
#include "tests/support/HeadlessEngine.h"

namespace {

// Points the file lookup at the test's data folder, so a font name finds what writeFile put there.
// The font library and the report are shared by the whole process, so they are cleared to keep one
// test's fonts and warnings from affecting the next.
class FontRasterizerTest : public testsupport::HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        vm::FileUtils::instance().setResourceRoots({dataDir()});
        vm::FontLibrary::instance().clear();
        vm::AssetReport::instance().clear();
    }
    void TearDown() override {
        // The fonts are dropped before the base class takes the engine down.
        vm::FontLibrary::instance().clear();
        HeadlessEngine::TearDown();
    }
    void writeFile(const std::string& name, const std::vector<unsigned char>& bytes) {
        std::ofstream out(dataDir() + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Counts the pixels that are more than half covered, so faint edges do not affect the
    // comparison.
    static size_t inked(const vm::RasterizedText& t) {
        return size_t(std::count_if(t.coverage.begin(), t.coverage.end(), [](uint8_t c) { return c > 128; }));
    }
};

TEST_F(FontRasterizerTest, DefaultFontDrawsTextOfTheAskedHeight) {
    testsupport::LogCapture log;
    const vm::RasterizedText one = vm::rasterizeText("Ag", vm::kDefaultFontName, 40, vm::TextAlign::Left);
    const vm::RasterizedText two = vm::rasterizeText("Ag\nAg", vm::kDefaultFontName, 40, vm::TextAlign::Center);
    EXPECT_TRUE(log.warnings().empty());
    ASSERT_GT(one.width, 0);
    // Accepts heights from 39 to 55.
    EXPECT_NEAR(one.height, 47, 8);  // a line is the font's line height at 40 px from descent to ascent
    // One byte per pixel, with no padding at the end of a row.
    EXPECT_EQ(one.coverage.size(), size_t(one.width) * size_t(one.height));
    EXPECT_GT(inked(one), 100u);
    // Both lines hold the same text, so a second line adds no width and centring moves nothing.
    // The inked area should double, within a tenth of the single line's.
    EXPECT_EQ(two.width, one.width);
    EXPECT_NEAR(two.height, 2 * one.height, 2);
    EXPECT_NEAR(double(inked(two)), 2.0 * double(inked(one)), double(inked(one)) * 0.1);
}

TEST_F(FontRasterizerTest, UnreadableFontIsOneWarningNamingItAndTheDefaultDraws) {
    std::vector<unsigned char> real;
    {
        // The real font is needed to build the cut-off case, so the test stops here when it is not
        // installed.
        auto bytes = vm::FileUtils::readFileAtPath("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        ASSERT_TRUE(bytes.has_value());
        real = *bytes;
    }
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;  // empty: no file at all
    };
    // A name without a file, 4096 equal bytes, the first 200 bytes of a real font, and a file of
    // four bytes.
    const Case cases[] = {
        {"nowhere.ttf", {}},
        {"garbage.ttf", std::vector<unsigned char>(4096, 0x5a)},
        {"cut.ttf", std::vector<unsigned char>(real.begin(), real.begin() + 200)},
        {"tiny.ttf", {0, 1, 0, 0}},
    };
    // Drawn at the same size and alignment as the cases, and before any log is captured, so its
    // own messages are not counted.
    const vm::RasterizedText expected = vm::rasterizeText("Ag", vm::kDefaultFontName, 30, vm::TextAlign::Left);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty()) writeFile(c.name, c.bytes);
        // A new capture for each case, so each font has to produce its own warning.
        testsupport::LogCapture log;
        const vm::RasterizedText first = vm::rasterizeText("Ag", c.name, 30, vm::TextAlign::Left);
        // The second call must draw the same text without warning again, which keeps the total at
        // one.
        const vm::RasterizedText again = vm::rasterizeText("Ag", c.name, 30, vm::TextAlign::Left);
        ASSERT_EQ(log.warnings().size(), 1u);
        EXPECT_NE(log.warnings()[0].find(c.name), std::string::npos) << log.warnings()[0];
        EXPECT_NE(log.warnings()[0].find(vm::kDefaultFontName), std::string::npos) << log.warnings()[0];
        // Equal coverage, byte for byte, shows that the default font drew the text.
        EXPECT_EQ(first.coverage, expected.coverage);
        EXPECT_EQ(again.coverage, expected.coverage);
    }
}

TEST_F(FontRasterizerTest, FontReadFromBytesNeedsOutlines) {
    std::string error;
    EXPECT_EQ(vm::parseFont({}, error), nullptr);
    EXPECT_FALSE(error.empty());
    auto bytes = vm::FileUtils::readFileAtPath("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_TRUE(bytes.has_value());
    // Cleared so that a message printed below comes from this call and not from the failed one
    // above.
    error.clear();
    auto font = vm::parseFont(std::move(*bytes), error);
    ASSERT_NE(font, nullptr) << error;
    // A character the font lacks asks the fallback once, and draws without it.
    int asked = 0;
    // The text is one Chinese character twice, then a space and an A. The fallback gives no font,
    // and the count of one shows that the second occurrence does not ask again.
    const vm::RasterizedText t = vm::rasterizeWithFont(
        *font, [&asked]() -> const vm::LoadedFont* { ++asked; return nullptr; }, "\xe4\xb8\xad\xe4\xb8\xad A", 20,
        vm::TextAlign::Right);
    EXPECT_EQ(asked, 1);
    EXPECT_GT(t.width, 0);
}

}  // namespace
