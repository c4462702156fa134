// Damaged pictures are refused with a reason, whatever the decoder reports.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace {

std::vector<uint8_t> readFixture(const std::string& name) {
    const char* root = std::getenv("VELMORA_SOURCE_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/tests/data/render/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ImageRefusal, EveryRefusalSaysWhy) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        // A PNG whose chunks the decoder rejects without setting a reason of its own.
        {"damaged chunk", readFixture("png_bad_gamma_chunk.png")},
        {"not a picture", {'h', 'e', 'l', 'l', 'o'}},
        {"PNG signature only", {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a}},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.empty()) << c.what;
        std::string error;
        EXPECT_FALSE(vm::decodeImage(c.bytes.data(), c.bytes.size(), error).has_value()) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

}  // namespace
