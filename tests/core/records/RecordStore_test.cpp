// Loading and saving every record through the real store.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "RecordFixtures.h"

namespace records_test {
namespace {

using M = MosaroGameManager;

TEST_F(RecordStoreTest, FreshInstallHasZeroBestsAndNoGameToResume) {
    M::loadData();
    EXPECT_EQ(M::playerData, SPlayerData{});
    EXPECT_EQ(M::playerDataV2, SPlayerDataV2{});
    EXPECT_EQ(M::playerMatrixData, SMatrixData{});
    EXPECT_EQ(M::playerHexMatrixData, SMatrixData{});
    EXPECT_EQ(M::playerComboMatrixData, SComboMatrixData{});
    EXPECT_EQ(M::playerTimeMatrixData, SComboMatrixData{});
    EXPECT_EQ(M::playerRotateModeMatrixData, SRotateMatrixData{});
    EXPECT_EQ(M::playerBombMatrixData, SBombMatrixData{});
    EXPECT_EQ(M::playerMatrixData.cells[42], kEmptyCell);
    EXPECT_EQ(M::playerBombMatrixData.cells[42], (SBombCell{kEmptyCell, 0, 0}));
    EXPECT_FALSE(M::validComboModeMatrixData());
    EXPECT_FALSE(M::validRotateMatrixData());
    EXPECT_FALSE(M::validHexModeMatrixData());
    EXPECT_FALSE(M::validBombMatrixData());
    // Loading writes nothing.
    for (const auto& ki : allKeyImages()) EXPECT_TRUE(store().getData(ki.key).empty()) << ki.key;
}

TEST_F(RecordStoreTest, LoadReadsEveryKeyIntoItsRecord) {
    storeImages(allKeyImages());
    M::loadData();
    expectRecordsMatchImages();
}

TEST_F(RecordStoreTest, SaveWritesExactlyTheLoadedBytesIncludingReservedWords) {
    storeImages(allKeyImages());
    M::loadData();
    M::saveData();
    reopen();  // the save must have been flushed
    for (const auto& ki : allKeyImages()) EXPECT_EQ(store().getData(ki.key), ki.image) << ki.key;
}

TEST_F(RecordStoreTest, EveryRecordRoundTripsAcrossReopen) {
    M::playerData = playerDataRecord();
    M::playerDataV2 = playerDataV2Record();
    M::playerMatrixData = matrixRecord(kMatrixTag);
    M::playerHexMatrixData = matrixRecord(kHexTag);
    M::playerComboMatrixData = comboRecord(kComboTag);
    M::playerTimeMatrixData = comboRecord(kTimeTag);
    M::playerRotateModeMatrixData = rotateRecord(kRotateTag);
    M::playerBombMatrixData = bombRecord(kBombTag);
    M::saveData();

    reopen();
    M::clearRecordsInMemory();
    M::loadData();
    expectRecordsMatchImages();
    for (const auto& ki : allKeyImages()) EXPECT_EQ(store().getData(ki.key), ki.image) << ki.key;
}

TEST_F(RecordStoreTest, MissingKeyLeavesItsRecordAsItWas) {
    auto images = allKeyImages();
    images.erase(images.begin() + 3);  // no "playerdatav2"
    storeImages(images);
    M::playerDataV2.hexMaxScore = 77;
    M::loadData();
    EXPECT_EQ(M::playerDataV2.hexMaxScore, 77);
    EXPECT_EQ(M::playerData, playerDataRecord());
}

TEST_F(RecordStoreTest, ShortDataValueLoadsItsFieldsAndZeroesTheRest) {
    M::playerData.bombMaxScore = 99;
    M::playerData.themeType = 3;
    storeImages({{"data", {0x07, 0x00, 0x00, 0x00, 0xD2, 0x04, 0x00, 0x00}}});
    M::loadData();
    EXPECT_EQ(M::playerData.gameTimes, 7);
    EXPECT_EQ(M::playerData.gameMaxScore, 1234);
    EXPECT_EQ(M::playerData.bombMaxScore, 0);
    EXPECT_EQ(M::playerData.themeType, 0);
    // and it is written back at full size
    M::saveData();
    EXPECT_EQ(store().getData("data"),
              (Bytes{0x07, 0, 0, 0, 0xD2, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// Values longer than the scratch area are never written by the game, but a
// damaged or foreign store may hold them: each loads its first record bytes.
class LongValueTest : public RecordStoreTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(LongValueTest, LoadsFirstRecordBytesAndSavesExactSize) {
    auto images = allKeyImages();
    std::vector<KeyImage> padded = images;
    for (auto& ki : padded) ki.image.resize(GetParam(), 0xA5);
    storeImages(padded);
    M::loadData();
    expectRecordsMatchImages();
    M::saveData();
    for (const auto& ki : images) EXPECT_EQ(store().getData(ki.key), ki.image) << ki.key;
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongValueTest, ::testing::Values(2048u, 2049u, 5000u),
                         [](const auto& info) { return "Bytes" + std::to_string(info.param); });

struct ScoreCase {
    const char* name;
    int32_t currentScore;
    int32_t storedAfter;
};

void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.name; }

class ScoreRuleTest : public RecordStoreTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(ScoreRuleTest, SavedScoreFollowsTheWritersRule) {
    M::playerComboMatrixData.score = 500;
    M::saveData();
    writeRecordScore(M::playerComboMatrixData, GetParam().currentScore);
    M::saveData();
    reopen();
    M::clearRecordsInMemory();
    M::loadData();
    EXPECT_EQ(M::playerComboMatrixData.score, GetParam().storedAfter);
}

INSTANTIATE_TEST_SUITE_P(Scores, ScoreRuleTest,
                         ::testing::Values(ScoreCase{"ZeroKeepsStored", 0, 500},
                                           ScoreCase{"NegativeKeepsStored", -3, 500},
                                           ScoreCase{"PositiveReplaces", 7, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace records_test
