// GameSeedRecord: the seed of a game in progress under its own store key,
// read back as written, and damaged values read as none.
#include "core/records/GameSeedRecord.h"

#include <gtest/gtest.h>

#include "RecordFixtures.h"

namespace records_test {
namespace {

TEST(GameSeedRecordTest, TextIsReadBackAsWritten) {
    const GameSeedRecord r{18446744073709551615ULL, 4242};
    EXPECT_EQ(r.text(), "18446744073709551615 4242");
    EXPECT_EQ(GameSeedRecord::parse(r.text()), r);
}

TEST(GameSeedRecordTest, DamagedValuesReadAsNone) {
    for (const char* bad : {"", "12", "12 ", " 12 3", "12  3", "12 3 ", "-1 3", "12 -3", "x 3", "12 3x",
                            "18446744073709551616 1", "1 100000001"})
        EXPECT_FALSE(GameSeedRecord::parse(bad)) << '"' << bad << '"';
}

TEST_F(RecordStoreTest, EachModeKeepsItsSeedUnderItsOwnKey) {
    GameSeedRecord{11, 3}.store(0);
    GameSeedRecord{44, 9}.store(4);
    EXPECT_EQ(GameSeedRecord::load(0), (GameSeedRecord{11, 3}));
    EXPECT_EQ(GameSeedRecord::load(4), (GameSeedRecord{44, 9}));
    EXPECT_FALSE(GameSeedRecord::load(1));
    EXPECT_EQ(GameSeedRecord::storeKey(3), "gameseed3");
    GameSeedRecord::clear(0);
    EXPECT_FALSE(GameSeedRecord::load(0));
}

}  // namespace
}  // namespace records_test
