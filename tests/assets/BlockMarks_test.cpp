// The block pictures stay apart for colour-blind players: every colour's
// inner mark shows by lightness alone (whatever the hue), and no two marks
// have the same shape.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Image.h"
#include "tests/assets/PackFiles.h"

namespace {

struct Family {
    const char* pattern;  // picture name with %d
    int count;
    int cx, cy;    // centre of the mark
    int refY;      // a row of plain face below the mark
};

// Pixels around the centre whose lightness differs clearly from the face.
std::vector<bool> markMask(const vm::DecodedImage& img, const Family& f) {
    auto luma = [&](int x, int y) {
        const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
        return (0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / 255.0f;
    };
    float face = luma(f.cx, f.refY);
    std::vector<bool> mask;
    for (int y = f.cy - 14; y <= f.cy + 14; ++y)
        for (int x = f.cx - 14; x <= f.cx + 14; ++x) mask.push_back(std::fabs(luma(x, y) - face) > 0.12f);
    return mask;
}

vm::DecodedImage load(const std::string& folder, const std::string& name) {
    std::string bytes = packtest::readAll(packtest::packDir() + "/" + folder + "/" + name), error;
    auto img = vm::decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error);
    if (!img) ADD_FAILURE() << name << ": " << error;
    return img.value_or(vm::DecodedImage{});
}

class BlockMarks : public ::testing::TestWithParam<Family> {};

TEST_P(BlockMarks, ShowByLightnessAndDifferInShape) {
    const Family& f = GetParam();
    std::vector<std::vector<bool>> masks;
    for (int i = 0; i < f.count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, f.pattern, i);
        vm::DecodedImage img = load("classiceffect", name);
        ASSERT_GT(img.width, f.cx + 14);
        masks.push_back(markMask(img, f));
        size_t area = 0;
        for (bool b : masks.back()) area += b;
        EXPECT_GE(area, 40u) << name << ": its mark hardly shows without colour";
    }
    for (int a = 0; a < f.count; ++a)
        for (int b = a + 1; b < f.count; ++b) {
            size_t both = 0, either = 0;
            for (size_t k = 0; k < masks[a].size(); ++k) {
                both += masks[a][k] && masks[b][k];
                either += masks[a][k] || masks[b][k];
            }
            EXPECT_LT(static_cast<double>(both) / either, 0.7) << "colours " << a << " and " << b << " have look-alike marks";
        }
}

INSTANTIATE_TEST_SUITE_P(Pictures, BlockMarks,
                         ::testing::Values(Family{"block_%d.png", 12, 35, 35, 58}, Family{"block_hex_%d.png", 7, 38, 42, 66}),
                         [](const auto& info) { return info.index == 0 ? std::string("Square") : std::string("Hex"); });

}  // namespace
