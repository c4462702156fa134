// Damaged pictures are refused with a reason, whatever the decoder reports.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "engine/render/Image.h"

namespace {

// Checks what the image decoder accepts and refuses, from bytes held in memory. Refused input must
// give no image and a non-empty reason, while accepted input must give the right size and RGBA
// pixels. The JPEG input is encoded on the spot with libjpeg, so size, channels and progressive
// mode can be varied and the result cut short, and the PNG input comes from the engine's own
// writer. A fixture that cannot be opened reads as an empty vector, which callers must check for.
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
        // A Huffman table whose counts sum past 256: once an out-of-bounds write.
        {"JPEG with an overfull Huffman table", {0xff, 0xd8, 0xff, 0xc4, 0x40, 0x00, 0x00, 0x33, 0xeb}},
        {"JPEG signature only", {0xff, 0xd8, 0xff}},
        // Formats other decoders take are not ours to read.
        {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, ',', 0, 0, 0, 0,
                 1, 0, 1, 0, 0, 2, 2, 'D', 1, 0, ';'}},
        {"BMP", {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,
                 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0}},
        {"Netpbm", {'P', '6', ' ', '1', ' ', '1', ' ', '2', '5', '5', '\n', 1, 2, 3}},
    };
    for (const Case& c : cases) {
        // Guards against a missing fixture file: its empty bytes would be refused as well, and the
        // case would pass without testing the damaged chunk.
        ASSERT_FALSE(c.bytes.empty()) << c.what;
        // Starts empty for each case, so a reason left by an earlier one cannot hide a silent
        // refusal.
        std::string error;
        EXPECT_FALSE(vm::decodeImage(c.bytes.data(), c.bytes.size(), error).has_value()) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// A small JPEG made by libjpeg itself, so the decoder is checked on what a
// real encoder writes.
std::vector<uint8_t> encodeJpeg(int w, int h, int components, bool progressive) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // libjpeg needs the error handler in place before the compressor is created, since creating it
    // can already report an error.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer and a size of 0, libjpeg allocates the memory itself and enlarges it as
    // needed. The pointer and the size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults are chosen from the input colour space, so that has to be set before this call,
    // and the quality and progressive settings after it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(w) * size_t(components));
    while (c.next_scanline < c.image_height) {
        // Every pixel is the same: 200, 40, 40 in colour, or 200 in grey. A flat picture loses
        // little in compression, so the decoded values can be checked closely.
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < components; ++k) row[size_t(x * components + k)] = uint8_t(k == 0 ? 200 : 40);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> out(buffer, buffer + size);
    // Destroying the compressor does not free the output buffer, so it is copied and then freed
    // here.
    free(buffer);
    return out;
}

// 13 x 7 is not a multiple of the 8-pixel JPEG block, so the padding in the last blocks must not
// show up in the decoded size. The grey case expects 200 in green too, because the single channel
// is spread over all three.
TEST(ImageDecoding, JpegsDecodeToOpaqueRgba) {
    struct Case {
        const char* what;
        int components;
        bool progressive;
        uint8_t red, green;
    };
    const Case cases[] = {
        {"colour", 3, false, 200, 40},
        {"progressive colour", 3, true, 200, 40},
        {"grey", 1, false, 200, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> jpeg = encodeJpeg(13, 7, c.components, c.progressive);
        std::string error;
        auto image = vm::decodeImage(jpeg.data(), jpeg.size(), error);
        ASSERT_TRUE(image.has_value()) << error;
        EXPECT_EQ(image->width, 13);
        EXPECT_EQ(image->height, 7);
        ASSERT_EQ(image->rgba.size(), size_t(13 * 7 * 4));
        // JPEG is lossy, so the colours may be off by up to 3. Alpha is not stored in the file and
        // must be exactly 255.
        EXPECT_NEAR(image->rgba[0], c.red, 3);
        EXPECT_NEAR(image->rgba[1], c.green, 3);
        EXPECT_EQ(image->rgba[3], 255);
    }
}

TEST(ImageDecoding, JpegAboveTheSideLimitIsRefusedBeforeDecoding) {
    // One pixel past the limit in width and a single row high, which keeps the test cheap.
    // Matching the message below tells this refusal from any other.
    const std::vector<uint8_t> jpeg = encodeJpeg(vm::kMaxImageSide + 1, 1, 1, false);
    std::string error;
    EXPECT_FALSE(vm::decodeImage(jpeg.data(), jpeg.size(), error).has_value());
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;
}

TEST(ImageDecoding, JpegCutShortIsRefusedNotPadded) {
    const std::vector<uint8_t> whole = encodeJpeg(64, 64, 3, false);
    // Half the file loses picture data; dropping the last 2 bytes removes just the end marker.
    // libjpeg treats an early end as a warning and can fill in the rest, so the decoder has to
    // turn that into a refusal.
    for (size_t keep : {whole.size() / 2, whole.size() - 2}) {
        SCOPED_TRACE(keep);
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(keep));
        std::string error;
        EXPECT_FALSE(vm::decodeImage(cut.data(), cut.size(), error).has_value());
        EXPECT_FALSE(error.empty());
    }
}

TEST(ImageDecoding, PngRoundTripsThroughTheWriter) {
    const std::string path = ::testing::TempDir() + "/roundtrip.png";
    // The alphas are 255, 128, 0 and 6. The blue pixel with alpha 0 must keep its colour, so an
    // exact match rules out multiplying colour by alpha on the way.
    const std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 8, 7, 6};
    ASSERT_TRUE(vm::writePng(path, 2, 2, px));
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    auto image = vm::decodeImage(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(image.has_value()) << error;
    EXPECT_EQ(image->rgba, px);
    // A path that cannot be opened has to be reported through the return value.
    EXPECT_FALSE(vm::writePng("/nonexistent-folder/x.png", 2, 2, px));
}

}  // namespace
