// Hand-written stored images of every record and the records they stand for,
// plus a fixture that points the real store at a fresh folder per test.
// The images are written byte by byte at the offsets of the record layouts,
// never through encodeRecord, so they check the codec instead of echoing it.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/MosaroGameManager.h"
#include "core/SavedRecords.h"
#include "engine/store/KeyValueStore.h"

namespace records_test {

using Bytes = std::vector<uint8_t>;
using Quad = std::array<uint8_t, 4>;  // one int32, least significant byte first

inline constexpr Quad kMinusOne{0xFF, 0xFF, 0xFF, 0xFF};
inline constexpr Quad kZero{0x00, 0x00, 0x00, 0x00};

// A stored value under construction: explicit bytes at explicit offsets.
class ByteImage {
public:
    explicit ByteImage(std::size_t size, uint8_t fill = 0) : bytes_(size, fill) {}
    ByteImage& put(std::size_t offset, std::initializer_list<uint8_t> b) {
        for (uint8_t v : b) bytes_.at(offset++) = v;
        return *this;
    }
    ByteImage& put(std::size_t offset, const Quad& q) {
        for (uint8_t v : q) bytes_.at(offset++) = v;
        return *this;
    }
    // Repeats `pattern` from `begin` up to (not including) `end`.
    ByteImage& repeat(std::size_t begin, std::size_t end, const Bytes& pattern) {
        for (std::size_t i = begin; i < end; ++i) bytes_.at(i) = pattern[(i - begin) % pattern.size()];
        return *this;
    }
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

// --- "data": gameTimes 1, gameMaxScore 1000, bombMaxScore 70000, themeType 2
inline Bytes playerDataImage() {
    return {0x01, 0x00, 0x00, 0x00,  0xE8, 0x03, 0x00, 0x00,
            0x70, 0x11, 0x01, 0x00,  0x02, 0x00, 0x00, 0x00};
}
inline SPlayerData playerDataRecord() {
    SPlayerData r;
    r.gameTimes = 1;
    r.gameMaxScore = 1000;
    r.bombMaxScore = 70000;
    r.themeType = 2;
    return r;
}

// --- "playerdatav2": time 123456, hex 256, combo 0x12345678, reserved INT32_MAX
inline Bytes playerDataV2Image() {
    return {0x40, 0xE2, 0x01, 0x00,  0x00, 0x01, 0x00, 0x00,
            0x78, 0x56, 0x34, 0x12,  0xFF, 0xFF, 0xFF, 0x7F};
}
inline SPlayerDataV2 playerDataV2Record() {
    SPlayerDataV2 r;
    r.timeMaxScore = 123456;
    r.hexMaxScore = 256;
    r.comboMaxScore = 0x12345678;
    r.reserved = 0x7FFFFFFF;
    return r;
}

// Board part shared by the square records: cells all -1 except cell 0 = 5,
// cell 37 = 11 and cell 99 = 0; score 0x000123tt (tt = tag, so two records of
// one type get different images).
inline void putBoard(ByteImage& img, uint8_t tag) {
    img.repeat(0, 400, {0xFF});
    img.put(0, {0x05, 0x00, 0x00, 0x00});
    img.put(37 * 4, {0x0B, 0x00, 0x00, 0x00});
    img.put(99 * 4, kZero);
    img.put(400, {tag, 0x23, 0x01, 0x00});
}
template <class R>
void setBoard(R& r, uint8_t tag) {
    r.cells[0] = 5;
    r.cells[37] = 11;
    r.cells[99] = 0;
    r.score = 0x00012300 | tag;
}
// Tray (3, 7), (11, -2), (0, 258) starting at `offset`.
inline void putTray(ByteImage& img, std::size_t offset) {
    img.put(offset + 0, {0x03, 0x00, 0x00, 0x00}).put(offset + 4, {0x07, 0x00, 0x00, 0x00});
    img.put(offset + 8, {0x0B, 0x00, 0x00, 0x00}).put(offset + 12, {0xFE, 0xFF, 0xFF, 0xFF});
    img.put(offset + 16, kZero).put(offset + 20, {0x02, 0x01, 0x00, 0x00});
}
inline void setTray(STrayPair (&tray)[3]) {
    tray[0] = {3, 7};
    tray[1] = {11, -2};
    tray[2] = {0, 258};
}

// --- "matrixdata" / "hexmodematrixdata"
inline Bytes matrixImage(uint8_t tag) {
    ByteImage img(428);
    putBoard(img, tag);
    putTray(img, 404);
    return img.bytes();
}
inline SMatrixData matrixRecord(uint8_t tag) {
    SMatrixData r;
    setBoard(r, tag);
    setTray(r.tray);
    return r;
}

// --- "hexmodematrixdata": the same, with cell 37 = 6 (the last hex colour)
inline Bytes hexImage(uint8_t tag) {
    ByteImage img(428);
    putBoard(img, tag);
    img.put(37 * 4, {0x06, 0x00, 0x00, 0x00});
    putTray(img, 404);
    return img.bytes();
}
inline SMatrixData hexRecord(uint8_t tag) {
    SMatrixData r = matrixRecord(tag);
    r.cells[37] = 6;
    return r;
}

// --- "rotatemodematrixdata": bottleCount 2, bottleEnergy 300
inline Bytes rotateImage(uint8_t tag) {
    ByteImage img(436);
    putBoard(img, tag);
    putTray(img, 404);
    img.put(428, {0x02, 0x00, 0x00, 0x00}).put(432, {0x2C, 0x01, 0x00, 0x00});
    return img.bytes();
}
inline SRotateMatrixData rotateRecord(uint8_t tag) {
    SRotateMatrixData r;
    setBoard(r, tag);
    setTray(r.tray);
    r.bottleCount = 2;
    r.bottleEnergy = 300;
    return r;
}

// --- "combomodematrixdata" / "timemodematrixdata": reserved 0xDEADBEEF,
// barValue 87
inline Bytes comboImage(uint8_t tag) {
    ByteImage img(436);
    putBoard(img, tag);
    img.put(404, {0xEF, 0xBE, 0xAD, 0xDE});
    putTray(img, 408);
    img.put(432, {0x57, 0x00, 0x00, 0x00});
    return img.bytes();
}
inline SComboMatrixData comboRecord(uint8_t tag) {
    SComboMatrixData r;
    setBoard(r, tag);
    r.reserved = static_cast<int32_t>(0xDEADBEEFu);
    setTray(r.tray);
    r.barValue = 87;
    return r;
}

// --- "bombmatrixdata": entry 0 a bomb with 3 moves left, entry 45 colour 4,
// the rest empty; score 0x000123tt, movesSinceBomb 4
inline Bytes bombImage(uint8_t tag) {
    ByteImage img(1232);
    for (std::size_t e = 0; e < 100; ++e) img.put(e * 12, kMinusOne);  // other bytes 0
    img.put(0, {0x0C, 0x00, 0x00, 0x00}).put(4, {0x01, 0x00, 0x00, 0x00}).put(8, {0x03, 0x00, 0x00, 0x00});
    img.put(45 * 12, {0x04, 0x00, 0x00, 0x00});
    img.put(1200, {tag, 0x23, 0x01, 0x00});
    img.put(1204, {0x04, 0x00, 0x00, 0x00});
    putTray(img, 1208);
    return img.bytes();
}
inline SBombMatrixData bombRecord(uint8_t tag) {
    SBombMatrixData r;
    r.cells[0] = {kBombColor, 1, 3};
    r.cells[45] = {4, 0, 0};
    r.score = 0x00012300 | tag;
    r.movesSinceBomb = 4;
    setTray(r.tray);
    return r;
}

// The tags that tell apart the two records sharing a type.
inline constexpr uint8_t kMatrixTag = 0x11, kHexTag = 0x22, kComboTag = 0x33, kTimeTag = 0x44,
                         kRotateTag = 0x55, kBombTag = 0x66;

struct KeyImage {
    const char* key;
    Bytes image;
};
// Every key with its image, in the store's key order.
inline std::vector<KeyImage> allKeyImages() {
    return {{"data", playerDataImage()},
            {"matrixdata", matrixImage(kMatrixTag)},
            {"bombmatrixdata", bombImage(kBombTag)},
            {"playerdatav2", playerDataV2Image()},
            {"timemodematrixdata", comboImage(kTimeTag)},
            {"hexmodematrixdata", hexImage(kHexTag)},
            {"combomodematrixdata", comboImage(kComboTag)},
            {"rotatemodematrixdata", rotateImage(kRotateTag)}};
}

// Asserts that every record in memory is the one allKeyImages() describes.
inline void expectRecordsMatchImages() {
    using M = MosaroGameManager;
    EXPECT_EQ(M::playerData, playerDataRecord());
    EXPECT_EQ(M::playerDataV2, playerDataV2Record());
    EXPECT_EQ(M::playerMatrixData, matrixRecord(kMatrixTag));
    EXPECT_EQ(M::playerHexMatrixData, hexRecord(kHexTag));
    EXPECT_EQ(M::playerComboMatrixData, comboRecord(kComboTag));
    EXPECT_EQ(M::playerTimeMatrixData, comboRecord(kTimeTag));
    EXPECT_EQ(M::playerRotateModeMatrixData, rotateRecord(kRotateTag));
    EXPECT_EQ(M::playerBombMatrixData, bombRecord(kBombTag));
}

// The real SQLite store in a fresh folder, records back to the launch state.
class RecordStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "velmora-records-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        ASSERT_TRUE(store().open(dir_));
        MosaroGameManager::clearRecordsInMemory();
    }
    void TearDown() override {
        store().close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        MosaroGameManager::clearRecordsInMemory();
    }
    static vm::KeyValueStore& store() { return vm::KeyValueStore::instance(); }
    // Close and open the same folder: only committed data survives.
    void reopen() {
        store().close();
        ASSERT_TRUE(store().open(dir_));
    }
    void storeImages(const std::vector<KeyImage>& images) {
        for (const auto& ki : images) store().setData(ki.key, ki.image);
        ASSERT_TRUE(store().flush());
    }

    std::string dir_;
};

}  // namespace records_test
