// The readers of outside text: daily seeds, record headers, names and the
// JSON bodies of the POST routes.
#include <gtest/gtest.h>

#include "server/parse/DailySeed.h"
#include "server/parse/PlayerName.h"
#include "server/parse/RecordHeader.h"
#include "server/parse/ScoreRequests.h"

using namespace velmora::scores;

TEST(DailySeed, MatchesTheDevicesTestVector) {
    // The same number is the seed of the daily record for 2027-01-03 in mode 0 further down. It is
    // above the signed 64-bit range, hence the ull.
    EXPECT_EQ(dailySeed(2027, 1, 3, 0), 17973981904594416919ull);
    // Another last argument on the same day must give another seed.
    EXPECT_NE(dailySeed(2027, 1, 3, 4), dailySeed(2027, 1, 3, 0));
    // 1799020800 is exactly 20822 days of 86400 seconds, so it is the first second of its day and
    // the second before it still belongs to the day before.
    EXPECT_EQ(utcDate(1799020800), "2027-01-04");  // 00:00 UTC
    EXPECT_EQ(utcDate(1799020799), "2027-01-03");
    // One hour into the day goes back to its midnight.
    EXPECT_EQ(utcDayStart(1799020800 + 3600), 1799020800);
}

TEST(DailySeed, ParsesOnlyRealDates) {
    int y, m, d;
    EXPECT_TRUE(parseDate("2028-02-29", y, m, d));
    // 2028 is a leap year and 2027 is not, so 29 February is refused here. "20270103xx" and
    // "2027-01-3x" have the right length of ten: the dashes and the digits have to be checked as
    // well.
    for (const char* bad : {"2027-02-29", "2027-13-01", "2027-00-10", "2027-1-03", "20270103xx", "2027-01-3x"}) {
        EXPECT_FALSE(parseDate(bad, y, m, d)) << bad;
    }
}

namespace {
// Holds the largest seed 64 bits can carry, and a result whose third number, 2, matches its two
// move lines.
const std::string kGood = "velmora-record 1\nmode 4\nseed 18446744073709551615\n10 1 2 3\n40 0 5 1\nresult 120 3 2 0\n";
}

TEST(RecordHeader, ReadsModeSeedAndResult) {
    // Empty lines after the result do not stop it from being the last line.
    const auto p = parseRecordHeader(kGood + "\n\n");
    ASSERT_TRUE(p.header) << p.error;
    EXPECT_EQ(p.header->mode, 4);
    EXPECT_EQ(p.header->seed, 18446744073709551615ull);
    EXPECT_EQ(p.header->result.score, 120u);
    EXPECT_EQ(p.header->result.drops, 2u);
    // A record without a daily line is still valid; the date is just left empty.
    EXPECT_TRUE(p.header->daily.empty());
}

TEST(RecordHeader, DailyRecordCarriesThatDaysSeed) {
    const std::string daily = "velmora-record 1\nmode 0\nseed 17973981904594416919\ndaily 2027-01-03\nresult 0 0 0 0\n";
    const auto good = parseRecordHeader(daily);
    ASSERT_TRUE(good.header) << good.error;
    EXPECT_EQ(good.header->daily, "2027-01-03");
    // Only the date differs from the record above. The seed is that of 3 January, so a daily game
    // cannot be passed off as another day's.
    const auto other = parseRecordHeader(
        "velmora-record 1\nmode 0\nseed 17973981904594416919\ndaily 2027-01-04\nresult 0 0 0 0\n");
    EXPECT_FALSE(other.header);
    EXPECT_EQ(other.error, "daily record's seed is not that day's");
}

TEST(RecordHeader, RefusesMalformedRecordsWithAReason) {
    // Each text breaks one rule, and the message must name that rule. 18446744073709551616 is one
    // more than the largest 64-bit number and must be refused, not wrapped to 0. The record with
    // carriage returns gets its own message and not the one about the first line. The "huge" text
    // is its 17-byte first line plus the full limit, so 17 bytes too long.
    const struct {
        const char* name;
        std::string text;
        const char* error;
    } cases[] = {
        {"empty", "", "first line is not \"velmora-record 1\""},
        {"version 2", "velmora-record 2\nmode 0\nseed 1\nresult 0 0 0 0\n", "first line is not \"velmora-record 1\""},
        {"no mode", "velmora-record 1\nseed 1\nresult 0 0 0 0\n", "record has no mode line"},
        {"no seed", "velmora-record 1\nmode 0\nresult 0 0 0 0\n", "record has no seed line"},
        {"mode 2", "velmora-record 1\nmode 2\nseed 1\nresult 0 0 0 0\n", "bad or repeated mode line"},
        {"two seeds", "velmora-record 1\nmode 0\nseed 1\nseed 2\nresult 0 0 0 0\n", "bad or repeated seed line"},
        {"seed overflow", "velmora-record 1\nmode 0\nseed 18446744073709551616\nresult 0 0 0 0\n",
         "bad or repeated seed line"},
        {"negative seed", "velmora-record 1\nmode 0\nseed -1\nresult 0 0 0 0\n", "bad or repeated seed line"},
        {"no result", "velmora-record 1\nmode 0\nseed 1\n10 1\n", "last line is not \"result SCORE LINES DROPS HINTS\""},
        {"result not last", "velmora-record 1\nmode 0\nseed 1\nresult 0 0 0 0\n10 1\n", "result line is not the last line"},
        {"short result", "velmora-record 1\nmode 0\nseed 1\nresult 5 0 0\n",
         "last line is not \"result SCORE LINES DROPS HINTS\""},
        {"carriage returns", "velmora-record 1\r\nmode 0\r\nseed 1\r\nresult 0 0 0 0\r\n",
         "record holds a carriage return or NUL byte"},
        {"huge", "velmora-record 1\n" + std::string(kMaxRecordBytes, '1'), "record is larger than 256 KiB"},
    };
    for (const auto& c : cases) {
        const auto p = parseRecordHeader(c.text);
        // No header may come back along with an error, so a caller can test the header alone.
        EXPECT_FALSE(p.header) << c.name;
        EXPECT_EQ(p.error, c.error) << c.name;
    }
}

TEST(PlayerName, TakesOneToSixteenPrintableCharacters) {
    // An empty answer from checkPlayerName means the name is accepted. Spaces may stand inside a
    // name but cannot be all of it. The last entries are bytes that are not valid UTF-8: a lead
    // byte with nothing after it, '/' written in two bytes, and half of a surrogate pair.
    const struct {
        std::string name;
        bool ok;
    } cases[] = {
        {"A", true},
        {"Mei Ling", true},
        {"\xe7\x8e\xa9\xe5\xae\xb6\xe4\xb8\x80", true},  // three CJK characters
        {"0123456789abcdef", true},
        {"0123456789abcdefg", false},
        {"", false},
        {"   ", false},
        {"tab\there", false},
        {"line\nbreak", false},
        {"del\x7f", false},
        {"evil\xe2\x80\xae" "txt.exe", false},  // right-to-left override
        {"iso\xe2\x81\xa6late", false},           // left-to-right isolate
        {"zero\xe2\x80\x8bwidth", false},
        {"bad\xc3", false},                       // cut sequence
        {"over\xc0\xaflong", false},              // over-long '/'
        {"sur\xed\xa0\x80rogate", false},
    };
    for (const auto& c : cases) EXPECT_EQ(checkPlayerName(c.name).empty(), c.ok) << c.name;
    // Sixteen characters of three bytes each are still sixteen characters.
    std::string cjk;
    // 16 times 3 bytes is 48 bytes and still fits; the seventeenth character is refused. The limit
    // counts characters, not bytes.
    for (int i = 0; i < 16; ++i) cjk += "\xe7\x8e\xa9";
    EXPECT_EQ(checkPlayerName(cjk), "");
    EXPECT_EQ(checkPlayerName(cjk + "\xe7\x8e\xa9"), "name is longer than 16 characters");
}

TEST(ScoreRequests, TicketRequestNeedsAPlayableMode) {
    // The value is read without a check first, so these two bodies must parse.
    EXPECT_EQ(parseTicketRequest(R"({"mode":3})").value->mode, 3);
    EXPECT_TRUE(parseTicketRequest(R"({"mode":0,"daily":true})").value->daily);
    // Types are strict: a mode in quotes or a daily flag given as 1 is refused, not converted. So
    // are unknown fields, and the last body, which is cut off before its closing brace. Only the
    // presence of a message is checked here, not its wording.
    for (const char* bad : {"", "[]", "{}", R"({"mode":2})", R"({"mode":"0"})", R"({"mode":0,"daily":1})",
                            R"({"mode":0,"x":1})", R"({"mode":1e3})", "{\"mode\":0"}) {
        const auto p = parseTicketRequest(bad);
        EXPECT_FALSE(p.value) << bad;
        EXPECT_FALSE(p.error.empty()) << bad;
    }
}

TEST(ScoreRequests, ScoreRequestChecksEveryField) {
    const auto good = parseScoreRequest(R"({"ticket":"t","name":"Ann","record":"r"})");
    ASSERT_TRUE(good.value);
    EXPECT_EQ(good.value->name, "Ann");
    const struct {
        const char* body;
        const char* error;
    } cases[] = {
        {R"({"name":"Ann","record":"r"})", "ticket must be a string"},
        {R"({"ticket":"t","name":7,"record":"r"})", "name must be a string"},
        {R"({"ticket":"t","name":"Ann"})", "record must be a string"},
        {R"({"ticket":"t","name":"","record":"r"})", "name is empty"},
        {R"({"ticket":"t","name":"Seventeen chars!!","record":"r"})", "name is longer than 16 characters"},
        {R"({"ticket":"t","name":"A\u202eB","record":"r"})", "name holds a control or invisible formatting character"},
        {R"({"ticket":"","name":"Ann","record":"r"})", "ticket is malformed"},
        {R"({"ticket":"t","name":"Ann","record":"r","score":5})", "unknown field \"score\""},
        // A long name is cut before a character, not inside one (the answer is JSON).
        {R"({"ticket":"t","name":"Ann","record":"r","abcdefghijklmnopqrstuvwxyz01234\u00e9":5})",
         "unknown field \"abcdefghijklmnopqrstuvwxyz01234\""},
    };
    for (const auto& c : cases) {
        const auto p = parseScoreRequest(c.body);
        EXPECT_FALSE(p.value) << c.body;
        // The message is compared whole, so changing its wording in the parser means changing it
        // in this table too.
        EXPECT_EQ(p.error, c.error) << c.body;
    }
}
