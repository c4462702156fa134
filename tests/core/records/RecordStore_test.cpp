// Loading and saving every record through the real store.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>

#include "RecordFixtures.h"
#include "tests/support/HeadlessEngine.h"

namespace records_test {
namespace {

using M = MosaroGameManager;

// The folder is new and holds no key, so loading must leave the launch state in place.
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
    // Comparing with a default-built record would still pass if the default itself were wrong, so
    // one cell of each layout is also checked against the empty value.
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
    // Matrix and hex share a type, as do combo and time. Their tags give them different scores, so
    // a key read into its sibling's record fails here.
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
    M::playerHexMatrixData = hexRecord(kHexTag);
    M::playerComboMatrixData = comboRecord(kComboTag);
    M::playerTimeMatrixData = comboRecord(kTimeTag);
    M::playerRotateModeMatrixData = rotateRecord(kRotateTag);
    M::playerBombMatrixData = bombRecord(kBombTag);
    M::saveData();

    reopen();
    // Wipes what the test assigned above, so the values compared below can only have come from the
    // store.
    M::clearRecordsInMemory();
    M::loadData();
    expectRecordsMatchImages();
    for (const auto& ki : allKeyImages()) EXPECT_EQ(store().getData(ki.key), ki.image) << ki.key;
}

TEST_F(RecordStoreTest, MissingKeyLeavesItsRecordAsItWas) {
    auto images = allKeyImages();
    // Index 3 relies on the order in allKeyImages(): data, matrixdata, bombmatrixdata,
    // playerdatav2. Reordering that list would drop a different key here.
    images.erase(images.begin() + 3);  // no "playerdatav2"
    storeImages(images);
    // 77 differs from both the launch value 0 and the image's 256, so it shows that the load
    // neither cleared nor filled the record.
    M::playerDataV2.hexMaxScore = 77;
    M::loadData();
    EXPECT_EQ(M::playerDataV2.hexMaxScore, 77);
    EXPECT_EQ(M::playerData, playerDataRecord());
}

TEST_F(RecordStoreTest, ShortDataValueLoadsItsFieldsAndZeroesTheRest) {
    // Both fields lie beyond the eight stored bytes. They start non-zero so that zeroing them can
    // be told from leaving them alone, which is what a wholly missing key does.
    M::playerData.bombMaxScore = 99;
    M::playerData.themeType = 3;
    // Two whole fields, least significant byte first: 07 gives gameTimes 7, and D2 04 gives 0x04D2
    // = 1234 for gameMaxScore.
    storeImages({{"data", {0x07, 0x00, 0x00, 0x00, 0xD2, 0x04, 0x00, 0x00}}});
    testsupport::LogCapture log;
    M::loadData();
    EXPECT_EQ(M::playerData.gameTimes, 7);
    EXPECT_EQ(M::playerData.gameMaxScore, 1234);
    EXPECT_EQ(M::playerData.bombMaxScore, 0);
    EXPECT_EQ(M::playerData.themeType, 0);
    EXPECT_EQ(log.warnings(), std::vector<std::string>{});
    // and it is written back at full size
    M::saveData();
    EXPECT_EQ(store().getData("data"),
              (Bytes{0x07, 0, 0, 0, 0xD2, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// Every key follows the same rule: a value shorter than its record fills
// the first bytes and the rest is zero, quietly; a save writes it back at
// full size.
struct ShortCase {
    const char* key;
    std::size_t length;
};

void PrintTo(const ShortCase& c, std::ostream* os) { *os << c.key << " " << c.length; }

class ShortValueTest : public RecordStoreTest, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(ShortValueTest, FillsTheFirstBytesAndZeroesTheRest) {
    auto images = allKeyImages();
    Bytes expected;
    for (auto& ki : images)
        if (std::string(ki.key) == GetParam().key) {
            expected = ki.image;
            // The expected value keeps the full length with its tail zeroed, while the stored
            // image is really cut. For "data" at length 3 the bytes 01 00 00 remain, so gameTimes
            // is still 1 and the other fields become 0.
            std::fill(expected.begin() + static_cast<std::ptrdiff_t>(GetParam().length), expected.end(), 0);
            ki.image.resize(GetParam().length);
        }
    storeImages(images);
    M::clearRecordsInMemory();
    // Matters most for "data" at length 3, where bombMaxScore is cut off and has to be saved as 0,
    // not 99. In the other cases the stored 70000 replaces it.
    M::playerData.bombMaxScore = 99;  // what memory held before loading
    testsupport::LogCapture log;
    M::loadData();
    EXPECT_EQ(log.warnings(), std::vector<std::string>{});
    M::saveData();
    EXPECT_EQ(store().getData(GetParam().key), expected);
    for (const auto& ki : allKeyImages()) {
        if (std::string(ki.key) == GetParam().key) continue;
        EXPECT_EQ(store().getData(ki.key), ki.image) << ki.key;
    }
}

// Lengths 3, 15, 435, 1231 and 1 cut inside an int32; 400 and 428 end exactly after the cells and
// the tray. At length 1 only the 05 of cell 0 is left, and the missing cells become colour 0, not
// the empty -1.
INSTANTIATE_TEST_SUITE_P(Keys, ShortValueTest,
                         ::testing::Values(ShortCase{"data", 3}, ShortCase{"data", 15},
                                           ShortCase{"playerdatav2", 8}, ShortCase{"combomodematrixdata", 435},
                                           ShortCase{"combomodematrixdata", 1}, ShortCase{"bombmatrixdata", 1231},
                                           ShortCase{"hexmodematrixdata", 400},
                                           ShortCase{"rotatemodematrixdata", 428}),
                         [](const auto& info) {
                             // The length is part of the name because some keys appear twice, and
                             // GoogleTest requires unique names.
                             return std::string(info.param.key) + "_" + std::to_string(info.param.length);
                         });

// Fields no game writes are still a record's bytes: each loads as stored,
// quietly, the board stays a game to resume, and a save writes it back.
// (The layers keep what they read within what they can play; their
// tests show each case.)
struct RangeCase {
    const char* name;
    const char* key;
    std::size_t offset;
    int32_t value;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class OutOfRangeTest : public RecordStoreTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(OutOfRangeTest, IsLoadedAsStored) {
    const RangeCase& c = GetParam();
    auto images = allKeyImages();
    Bytes hostile;
    for (auto& ki : images)
        if (std::string(ki.key) == c.key) {
            const auto u = static_cast<uint32_t>(c.value);
            // Writes the value least significant byte first, as the images do: 121 becomes 79 00
            // 00 00 and -5 becomes FB FF FF FF. Going through uint32_t keeps the shifts of a
            // negative value well defined.
            for (int b = 0; b < 4; ++b) ki.image[c.offset + b] = static_cast<uint8_t>(u >> (8 * b));
            hostile = ki.image;
        }
    storeImages(images);
    M::clearRecordsInMemory();
    testsupport::LogCapture log;
    M::loadData();
    EXPECT_EQ(log.warnings(), std::vector<std::string>{});
    // "data" and "playerdatav2" hold no board and have no check, so they are absent here and the
    // lookup skips them.
    const std::map<std::string, bool (*)()> valid = {{"combomodematrixdata", &M::validComboModeMatrixData},
                                                     {"bombmatrixdata", &M::validBombMatrixData},
                                                     {"hexmodematrixdata", &M::validHexModeMatrixData},
                                                     {"rotatemodematrixdata", &M::validRotateMatrixData}};
    if (auto it = valid.find(c.key); it != valid.end()) {
        // One odd field does not hide the game: with cell 0 set to -2, cells 37 and 99 still hold
        // blocks, and a score of -1 is outweighed by the blocks on the board.
        EXPECT_TRUE(it->second());
    }
    M::saveData();
    EXPECT_EQ(store().getData(c.key), hostile);
}

// Offsets are written as entry size times index: 4 * 10 is cell 10, 12 * 45 is the colour of bomb
// entry 45, and adding 4 reaches the second word of that entry.
INSTANTIATE_TEST_SUITE_P(
    Fields, OutOfRangeTest,
    ::testing::Values(RangeCase{"NegativeBombBest", "data", 8, -5},
                      RangeCase{"NegativeHexBest", "playerdatav2", 4, INT32_MIN},
                      RangeCase{"LargestClassicBest", "playerdatav2", 8, INT32_MAX},
                      RangeCase{"SquareColourTwelve", "combomodematrixdata", 4 * 10, 12},
                      RangeCase{"CellBelowEmpty", "combomodematrixdata", 0, -2},
                      RangeCase{"NegativeScore", "combomodematrixdata", 400, -1},
                      RangeCase{"LargestScore", "combomodematrixdata", 400, INT32_MAX},
                      RangeCase{"BottleOverFull", "combomodematrixdata", 432, 121},
                      RangeCase{"HexColourSeven", "hexmodematrixdata", 4 * 20, 7},
                      RangeCase{"BombFlagTwo", "bombmatrixdata", 12 * 45 + 4, 2},
                      RangeCase{"BombColourThirteen", "bombmatrixdata", 12 * 45, 13},
                      RangeCase{"LargestMovesSinceBomb", "bombmatrixdata", 1204, INT32_MAX},
                      RangeCase{"NegativeBottles", "rotatemodematrixdata", 428, -1},
                      RangeCase{"LargestBottleCount", "rotatemodematrixdata", 428, INT32_MAX},
                      RangeCase{"LargestBottleEnergy", "rotatemodematrixdata", 432, INT32_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordStoreTest, ASaveNeverWritesABestLowerThanTheStoredOne) {
    storeImages(allKeyImages());
    M::clearRecordsInMemory();  // as a process that never loaded them
    // 5 is below the stored 70000 and must lose, while comboMaxScore below is above its stored
    // value and must win. timeMaxScore and hexMaxScore, in the same record as comboMaxScore, keep
    // their stored values, so the rule works field by field and not on whole records.
    M::playerData.bombMaxScore = 5;
    M::playerDataV2.comboMaxScore = 0x7FFFFFFF;  // higher than stored: kept
    M::saveData();
    reopen();
    M::clearRecordsInMemory();
    M::loadData();
    EXPECT_EQ(M::playerData.gameMaxScore, playerDataRecord().gameMaxScore);
    EXPECT_EQ(M::playerData.bombMaxScore, playerDataRecord().bombMaxScore);
    EXPECT_EQ(M::playerDataV2.timeMaxScore, playerDataV2Record().timeMaxScore);
    EXPECT_EQ(M::playerDataV2.hexMaxScore, playerDataV2Record().hexMaxScore);
    EXPECT_EQ(M::playerDataV2.comboMaxScore, 0x7FFFFFFF);
}

// Values longer than the scratch area are never written by the game, but a
// damaged or foreign store may hold them: each loads its first record bytes.
class LongValueTest : public RecordStoreTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(LongValueTest, LoadsFirstRecordBytesAndSavesExactSize) {
    auto images = allKeyImages();
    std::vector<KeyImage> padded = images;
    // The longest record is 1232 bytes, so every length used here extends the images; a smaller
    // one would cut them. The filler is non-zero, so any of it that reached a record or was
    // written back would show.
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

// Stores 500 first, then offers another score and saves again. 0 and -3 leave 500 in the store,
// while 7 replaces it although it is lower: unlike a best, the score of a running game may go
// down.
TEST_P(ScoreRuleTest, SavedScoreFollowsTheWritersRule) {
    M::playerComboMatrixData.score = 500;
    M::saveData();
    writeRecordScore(M::playerComboMatrixData, GetParam().currentScore);
    M::saveData();
    reopen();
    // Clearing before the load makes the final check read the stored score and not the one still
    // in memory.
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
