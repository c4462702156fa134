// Game records: written and read back as themselves, the daily seed pinned
// to its test vector, and every kind of bad input refused with one line that
// says where and why.
#include "core/records/GameRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using gamerecord::GameRecord;
using gamerecord::Move;

// Pins the text form of a game record from both sides: writeRecord's exact output, and what
// readRecord accepts or refuses. A sample with each kind of move goes out and back, a table of
// damaged texts covers the refusals, and the daily seed and result comparison are checked against
// fixed values. The reader reports through its bool result and an error string, and the tests look
// for a part of that message, so rewording one in the reader may need a change here. Two moves of
// the sample share frame 41, since equal frames are allowed and only a step back is refused.
GameRecord sample() {
    GameRecord r;
    r.mode = 1;
    r.seed = 18446744073709551615ULL;
    r.moves = {{12, Move::Kind::Hint},          {40, Move::Kind::Drop, 2, 9, 0, 3}, {41, Move::Kind::Bottle},
               {41, Move::Kind::Turn, 1},       {90, Move::Kind::Pause},            {95, Move::Kind::Resume}};
    r.result = {1250, 4, 31, 1};
    return r;
}

TEST(GameRecordTest, AWrittenRecordReadsBackAsItself) {
    const GameRecord r = sample();
    const std::string text = gamerecord::writeRecord(r);
    // The literal fixes the format itself; a round trip alone would still pass if writer and
    // reader changed together and left older records unreadable.
    EXPECT_EQ(text,
              "velmora-record 1\nmode 1\nseed 18446744073709551615\n12 hint\n40 drop 2 9 0 3\n41 bottle\n41 turn 1\n"
              "90 pause\n95 resume\nresult 1250 4 31 1\n");
    GameRecord back;
    std::string error;
    ASSERT_TRUE(gamerecord::readRecord(text, back, error)) << error;
    EXPECT_EQ(back, r);
}

// The number is written out because the same date and mode must give the same seed on every
// machine and in every build. Mode is part of the input, so mode 4 gets another seed for the same
// day. The record then carries both date and seed, which the reader accepts only when they agree.
TEST(GameRecordTest, TheDailySeedIsTheSameEverywhere) {
    EXPECT_EQ(gamerecord::dailySeed({2027, 1, 3}, 0), 17973981904594416919ULL);
    EXPECT_NE(gamerecord::dailySeed({2027, 1, 3}, 4), gamerecord::dailySeed({2027, 1, 3}, 0));
    GameRecord r;
    r.daily = gamerecord::Date{2027, 1, 3};
    r.seed = 17973981904594416919ULL;
    GameRecord back;
    std::string error;
    ASSERT_TRUE(gamerecord::readRecord(gamerecord::writeRecord(r), back, error)) << error;
    EXPECT_EQ(back, r);
}

// Blank lines may stand between the header lines, before the moves and even after the result,
// although any other line after the result is refused.
TEST(GameRecordTest, BlankLinesAreAllowedAndTheResultIsTheLastLine) {
    GameRecord r;
    std::string error;
    EXPECT_TRUE(gamerecord::readRecord("velmora-record 1\nmode 4\n\nseed 0\n\n7 drop 0 8 8 0\nresult 0 0 1 0\n\n", r, error))
        << error;
    EXPECT_EQ(r.mode, 4);
    ASSERT_EQ(r.moves.size(), 1u);
}

// One damaged text and the piece of the message that tells its refusal from the others.
struct Bad {
    const char* text;
    const char* says;  // a part of the one-line reason
};

class GameRecordRefusalTest : public ::testing::TestWithParam<Bad> {};

// Looking for the particular reason matters: many of these texts lack a result line too, so a bare
// refusal could come from the wrong check.
TEST_P(GameRecordRefusalTest, IsRefusedWithOneClearLine) {
    GameRecord r;
    std::string error;
    ASSERT_FALSE(gamerecord::readRecord(GetParam().text, r, error));
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// A valid header without moves or result, which the size test pads with line ends.
const std::string kHead = "velmora-record 1\nmode 0\nseed 7\n";

INSTANTIATE_TEST_SUITE_P(
    Inputs, GameRecordRefusalTest,
    ::testing::Values(Bad{"", "line 1: the record is empty"}, Bad{"hello\n", "line 1: a record starts with"},
                      Bad{"velmora-record 2\nmode 0\n", "format version 2 is not known"},
                      Bad{"velmora-record 1", "the last line has no line end"},
                      Bad{"velmora-record 1\nmode 2\n", "line 2: the mode is 0 (classic)"},
                      Bad{"velmora-record 1\nmode 0\nmode 0\n", "a second mode line"},
                      Bad{"velmora-record 1\nmode 0\nseed -1\n", "the seed is a whole number"},
                      Bad{"velmora-record 1\nmode 0\nseed 18446744073709551616\n", "the seed is a whole number"},
                      Bad{"velmora-record 1\nmode 0\nseed 07\n", "the seed is a whole number"},
                      Bad{"velmora-record 1\nmode 0\nwidth 720\n", "unknown key \"width\""},
                      Bad{"velmora-record 1\n5 drop 0 0 0 0\n", "moves come after the mode and the seed"},
                      Bad{"velmora-record 1\nmode 0\nseed 7\n5 drop 0 0 0\n", "FRAME drop SLOT ROW COL TURNS"},
                      Bad{"velmora-record 1\nmode 0\nseed 7\n5 drop 3 0 0 0\n", "a slot 0-2"},
                      Bad{"velmora-record 1\nmode 0\nseed 7\n5 drop 0 10 0 0\n", "a row and a column 0-9"},
                      Bad{"velmora-record 1\nmode 0\nseed 7\n5 drop 0 0 0 4\n", "turns 0-3"},
                      Bad{"velmora-record 1\nmode 0\nseed 7\n5 jump\n", "unknown move \"jump\""},
                      Bad{"velmora-record 1\nmode 0\nseed 7\n5 hint 1\n", "\"hint\" is written"},
                      Bad{"velmora-record 1\nmode 0\nseed 7\n9 hint\n5 hint\n", "line 5: moves are in the order"},
                      Bad{"velmora-record 1\nmode 0\nseed 7\n9999999999 hint\n", "a move starts with its frame"},
                      Bad{"velmora-record 1\nmode 0\nseed 7\n5 hint\ndaily 2027-01-03\n", "after the moves"},
                      Bad{"velmora-record 1\nmode 0\nseed 7\n5  hint\n", "separated by one space"},
                      Bad{"velmora-record 1\nmode 0\nseed 7\n5 hint\t\n", "printable ASCII"},
                      Bad{"velmora-record 1\nmode 0\nseed 7\nresult 1 2 3\n", "four whole numbers"},
                      Bad{"velmora-record 1\nmode 0\nseed 7\nresult 1 2 3 4\n5 hint\n", "nothing may follow"},
                      Bad{"velmora-record 1\nmode 0\nseed 7\n5 hint\n", "no result line"},
                      Bad{"velmora-record 1\nseed 7\nresult 0 0 0 0\n", "the result comes after the mode"},
                      Bad{"velmora-record 1\nmode 0\nseed 7\ndaily 2027-02-29\n", "daily YYYY-MM-DD"},
                      Bad{"velmora-record 1\nmode 0\nseed 7\ndaily 2027-01-03\nresult 0 0 0 0\n",
                          "not the daily seed of 2027-01-03"}));

TEST(GameRecordTest, ARecordLargerThanTheLimitIsRefused) {
    // Blank lines are legal, so the padding breaks no other rule on its way past the limit. The
    // text is too long by exactly the length of the header.
    std::string text = kHead + std::string(gamerecord::kMaxRecordBytes, '\n');
    GameRecord r;
    std::string error;
    EXPECT_FALSE(gamerecord::readRecord(text, r, error));
    EXPECT_NE(error.find("256 KiB"), std::string::npos) << error;
}

// The first argument is the result reached and the second the one recorded. In the middle case the
// third field differs as well, but only the score, which comes first, is named.
TEST(GameRecordTest, TheFirstDifferingFieldIsNamed) {
    EXPECT_EQ(gamerecord::describeDifference({10, 1, 2, 0}, {10, 1, 2, 0}), "");
    EXPECT_EQ(gamerecord::describeDifference({10, 1, 2, 0}, {12, 1, 3, 0}), "score 10 (the record says 12)");
    EXPECT_EQ(gamerecord::describeDifference({10, 1, 2, 0}, {10, 1, 2, 5}), "hints 0 (the record says 5)");
}

}  // namespace
