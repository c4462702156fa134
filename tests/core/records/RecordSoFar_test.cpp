// RecordSoFar: the record of a game in progress under its mode's store key,
// read back as written (the bottle's exact content too), refused with one
// line when damaged, and checked against the saved game it belongs to.
#include "core/records/RecordSoFar.h"

#include <gtest/gtest.h>

#include "RecordFixtures.h"

namespace records_test {
namespace {

using gamerecord::Move;

RecordSoFar sample() {
    RecordSoFar r;
    r.frame = 700;
    r.energy = 24.849974f;
    r.record.mode = 0;
    r.record.seed = 18446744073709551615ULL;
    r.record.moves = {{40, Move::Kind::Drop, 0, 0, 3, 0}, {568, Move::Kind::Pause}, {568, Move::Kind::Resume},
                      {599, Move::Kind::Hint}};
    r.record.result = {590, 2, 12, 1};
    return r;
}

TEST(RecordSoFarTest, TextIsReadBackAsWritten) {
    for (const bool withEnergy : {true, false}) {
        RecordSoFar r = sample();
        if (!withEnergy) r.energy.reset();
        const std::string text = r.text();
        EXPECT_EQ(text.rfind("at 700\n", 0), 0u) << text;
        EXPECT_EQ(text.find("energy ") != std::string::npos, withEnergy) << text;
        RecordSoFar back;
        std::string why;
        ASSERT_TRUE(RecordSoFar::parse(text, back, why)) << why;
        EXPECT_EQ(back, r);  // the float compares exactly
    }
}

TEST(RecordSoFarTest, DamagedTextIsRefusedWithOneLine) {
    const std::string record = gamerecord::writeRecord(sample().record);
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {"", "line 1"},
        {record, "line 1"},                                   // no frame line
        {"at 07\n" + record, "line 1"},                       // a leading zero
        {"at 5184001\n" + record, "line 1"},                  // past a day of play
        {"at 700\nenergy x\n" + record, "line 2: the energy"},
        {"at 700\nenergy 1103547583", "line 2: the energy"},  // no line end, nothing after
        {"at 700\nenergy 4294967296\n" + record, "line 2: the energy"},  // more than 32 bits
        {"at 700\nenergy 3212836864\n" + record, "line 2: the energy"},  // -1.0f
        {"at 700\nenergy 2139095040\n" + record, "line 2: the energy"},  // infinity
        {"at 700\n" + record.substr(0, record.size() - 20), "the record after line 1"},  // no result
        {"at 500\n" + record, "after the game's frame 500"},  // a move later than the save
    };
    for (const auto& c : cases) {
        RecordSoFar out;
        std::string why;
        EXPECT_FALSE(RecordSoFar::parse(c.text, out, why)) << c.text;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    }
}

TEST_F(RecordStoreTest, EachModeKeepsItsRecordSoFarAndOnlyTheSavedGamesIsTaken) {
    RecordSoFar r = sample();
    r.store(0);
    EXPECT_EQ(RecordSoFar::storeKey(4), "recordsofar4");
    RecordSoFar out;
    std::string why;
    EXPECT_EQ(RecordSoFar::load(0, r.record.seed, 590, out, why), RecordSoFar::Found::Kept);
    EXPECT_EQ(out, r);
    EXPECT_EQ(RecordSoFar::load(1, r.record.seed, 590, out, why), RecordSoFar::Found::None);
    // Another game's record: another seed, another score, another mode.
    EXPECT_EQ(RecordSoFar::load(0, 12, 590, out, why), RecordSoFar::Found::Damaged);
    EXPECT_NE(why.find("seed"), std::string::npos) << why;
    EXPECT_EQ(RecordSoFar::load(0, r.record.seed, 600, out, why), RecordSoFar::Found::Damaged);
    EXPECT_NE(why.find("score 590"), std::string::npos) << why;
    r.store(3);
    EXPECT_EQ(RecordSoFar::load(3, r.record.seed, 590, out, why), RecordSoFar::Found::Damaged);
    EXPECT_NE(why.find("mode 0"), std::string::npos) << why;
    RecordSoFar::clear(0);
    EXPECT_EQ(RecordSoFar::load(0, r.record.seed, 590, out, why), RecordSoFar::Found::None);
    // A record longer than a reader takes is not kept, rather than kept unreadable.
    r.record.moves.assign(20000, Move{39, Move::Kind::Drop, 1, 2, 3, 0});
    EXPECT_FALSE(r.store(0));
    EXPECT_EQ(RecordSoFar::load(0, r.record.seed, 590, out, why), RecordSoFar::Found::None);
}

}  // namespace
}  // namespace records_test
