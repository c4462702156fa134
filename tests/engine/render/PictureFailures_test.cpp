// A picture that cannot be had (missing, damaged, or a header promising far
// more than the file holds) through the texture cache the game uses: it is
// refused once, with one warning, and not opened or decoded again while the
// search folders stay as they are; a header that promises 8192 x 8192 over a
// short body costs no buffer of the promised size.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "engine/base/AssetReport.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "tests/support/HeadlessEngine.h"

// The largest single allocation while watched: pixel buffers are such
// requests. This program replaces the global allocation functions to see them.
namespace {
std::atomic<bool> watching{false};
std::atomic<size_t> largest{0};

void* allocate(size_t size) {
    if (watching.load(std::memory_order_relaxed)) {
        size_t seen = largest.load(std::memory_order_relaxed);
        while (size > seen && !largest.compare_exchange_weak(seen, size)) {
        }
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

using Bytes = std::vector<uint8_t>;

Bytes readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

void put32(Bytes& b, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
}

void chunk(Bytes& png, const char* type, const Bytes& body) {
    put32(png, static_cast<uint32_t>(body.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), body.begin(), body.end());
    put32(png, crc32(png.data() + start, png.size() - start));
}

// An 8-bit RGBA PNG header of the given size, then `bodyBytes` of pixel data
// that is no picture (a zlib header, then filler).
Bytes hugePng(uint32_t side, size_t bodyBytes) {
    Bytes png = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    Bytes ihdr;
    put32(ihdr, side);
    put32(ihdr, side);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(png, "IHDR", ihdr);
    Bytes body(bodyBytes, 0x5a);
    body[0] = 0x78;
    body[1] = 0x9c;
    chunk(png, "IDAT", body);
    chunk(png, "IEND", {});
    return png;
}

// A small picture's header, then a text chunk claiming 2 GiB with a few
// bytes of it there (the fuzzer's find): the file ends long before.
Bytes pngWithAHugeTextChunk() {
    Bytes png = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    Bytes ihdr;
    put32(ihdr, 8);
    put32(ihdr, 8);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(png, "IHDR", ihdr);
    put32(png, 0x7e000025u);
    png.insert(png.end(), {'t', 'E', 'X', 't', 'd', 'a', 't', 'e', 0, '2', '0', '2', '6'});
    return png;
}

// The game's own ground picture with its frame header claiming 8192 x 8192
// and the stream cut 100 bytes into the scan.
Bytes hugeJpeg() {
    Bytes jpeg = readAll(testsupport::sourceDir() + "/assets/pack/common/KS_ground.jpg");
    size_t sof = 0, sos = 0;
    for (size_t i = 2; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] != 0xff) continue;
        if (!sof && (jpeg[i + 1] == 0xc0 || jpeg[i + 1] == 0xc1)) sof = i;
        if (!sos && jpeg[i + 1] == 0xda) sos = i;
    }
    if (!sof || !sos) return {};
    // FF C0, length (2), precision (1), height (2), width (2).
    jpeg[sof + 5] = 0x20;
    jpeg[sof + 6] = 0x00;
    jpeg[sof + 7] = 0x20;
    jpeg[sof + 8] = 0x00;
    jpeg.resize(sos + 100);
    return jpeg;
}

// The same picture with an end marker 100 bytes into its scan: the decoder
// would pad every missing row grey.
Bytes hugeJpegEndingAtAMarker() {
    Bytes jpeg = hugeJpeg();
    if (!jpeg.empty()) jpeg.insert(jpeg.end(), {0xff, 0xd9});
    return jpeg;
}

// A small progressive picture whose frame header claims 4096 x 4096: all of
// its coefficients would be held (and zeroed) before the first row.
Bytes hugeProgressiveJpeg() {
    Bytes jpeg = readAll(testsupport::sourceDir() + "/tests/fuzz/corpus/image/progressive-grey.jpg");
    for (size_t i = 2; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc2) {
            jpeg[i + 5] = 0x10;
            jpeg[i + 6] = 0x00;
            jpeg[i + 7] = 0x10;
            jpeg[i + 8] = 0x00;
            return jpeg;
        }
    return {};
}

class PictureFailures : public testsupport::HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        vm::FileUtils::instance().setResourceRoots({dataDir()});
        vm::TextureCache::instance().removeAll();
        vm::AssetReport::instance().clear();
        std::vector<uint8_t> px(8 * 8 * 4, 200);
        ASSERT_TRUE(vm::writePng(dataDir() + "/good.png", 8, 8, px));
        good_ = readAll(dataDir() + "/good.png");
    }
    void TearDown() override {
        vm::TextureCache::instance().removeAll();
        HeadlessEngine::TearDown();
    }
    Bytes good_;
};

struct Failure {
    const char* what;
    const char* name;
    Bytes (*bytes)(const Bytes& good);  // empty: the file is not there
};

const Failure kFailures[] = {
    {"missing", "gone.png", [](const Bytes&) { return Bytes{}; }},
    {"cut short", "cut.png", [](const Bytes& good) { return Bytes(good.begin(), good.begin() + 40); }},
    {"huge header, short body", "huge.png", [](const Bytes&) { return hugePng(8192, 100); }},
    {"damaged ground", "KS_ground.jpg", [](const Bytes&) { return hugeJpeg(); }},
};

TEST_F(PictureFailures, AFailedPictureIsRememberedUntilTheSearchFoldersChange) {
    for (const Failure& f : kFailures) {
        SCOPED_TRACE(f.what);
        const std::string path = dataDir() + "/" + f.name;
        const Bytes damaged = f.bytes(good_);
        if (!damaged.empty()) writeAll(path, damaged);
        vm::AssetReport::instance().clear();
        testsupport::LogCapture log;
        for (int i = 0; i < 40; ++i) EXPECT_EQ(vm::Sprite::create(f.name), nullptr);
        EXPECT_EQ(log.countContaining(f.name), 1u);
        EXPECT_EQ(vm::AssetReport::instance().entries().size(), 1u);
        EXPECT_TRUE(vm::TextureCache::instance().isKnownFailed(f.name));
        // A good file put in its place is not even looked at ...
        writeAll(path, good_);
        EXPECT_EQ(vm::TextureCache::instance().addImage(f.name), nullptr) << "opened again";
        // ... until the search folders are set again.
        vm::FileUtils::instance().setSearchPaths(vm::FileUtils::instance().searchPaths());
        vm::Texture* now = vm::TextureCache::instance().addImage(f.name);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->width(), 8);
        EXPECT_FALSE(vm::TextureCache::instance().isKnownFailed(f.name));
    }
}

TEST_F(PictureFailures, RemovingTheNameForgetsTheFailure) {
    writeAll(dataDir() + "/shot.png", Bytes(good_.begin(), good_.begin() + 30));
    EXPECT_EQ(vm::TextureCache::instance().addImage("shot.png"), nullptr);
    writeAll(dataDir() + "/shot.png", good_);  // the game writes the picture anew
    vm::TextureCache::instance().removeTextureForKey("shot.png");
    EXPECT_NE(vm::TextureCache::instance().addImage("shot.png"), nullptr);
}

struct Promise {
    const char* what;
    Bytes (*bytes)();
    size_t allowed;  // the largest single allocation the refusal may cost
};

const Promise kPromises[] = {
    {"PNG, 100-byte body", [] { return hugePng(8192, 100); }, size_t(1) << 20},
    {"PNG, body long enough to pass for pixels, not one row", [] { return hugePng(8192, 300 * 1024); },
     size_t(32) << 20},
    {"PNG with a text chunk claiming 2 GiB over a few bytes", [] { return pngWithAHugeTextChunk(); },
     size_t(1) << 20},
    {"JPEG cut 100 bytes into its scan", [] { return hugeJpeg(); }, size_t(32) << 20},
    {"JPEG whose scan ends at a marker 100 bytes in", [] { return hugeJpegEndingAtAMarker(); }, size_t(32) << 20},
};

TEST(PictureDecoding, AHugeHeaderOverAShortBodyCostsNoBufferOfThePromisedSize) {
    constexpr size_t kPromised = size_t(8192) * 8192 * 4;
    for (const Promise& p : kPromises) {
        SCOPED_TRACE(p.what);
        const Bytes file = p.bytes();
        ASSERT_FALSE(file.empty());
        std::string error;
        watching = false;
        largest = 0;
        watching = true;
        const auto image = vm::decodeImage(file.data(), file.size(), error);
        watching = false;
        EXPECT_FALSE(image.has_value());
        EXPECT_FALSE(error.empty());
        EXPECT_LT(largest.load(), p.allowed) << "of " << kPromised << " promised; " << error;
    }
}

TEST(PictureDecoding, AProgressiveHeaderOverTooLittleDataIsRefusedBeforeItsCoefficients) {
    const Bytes file = hugeProgressiveJpeg();
    ASSERT_FALSE(file.empty());
    std::string error;
    EXPECT_FALSE(vm::decodeImage(file.data(), file.size(), error).has_value());
    EXPECT_NE(error.find("too short for the picture's size"), std::string::npos) << error;
}

}  // namespace
