// The kept games: ten best per mode in score order, the last ten newest
// first, the best of each challenge day, bounded entries, and a damaged
// entry dropped with one warning while the others stay.
#include "core/records/Leaderboard.h"

#include <gtest/gtest.h>

#include "RecordFixtures.h"
#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"

namespace records_test {
namespace {

// Adds small made-up games to the leaderboard and reads back its lists: best per mode, latest, and
// best per challenge day. The helper builds a one-move record, so a test needs to state only mode,
// score and, where it matters, seed. The second argument of add is the time of the game, and its
// result is the rank reached, counted from 1, or 0 when the game is not among the ten best.
// Entries are stored as text under keys such as "bestgames1.0", which lets a test damage one
// directly.
gamerecord::GameRecord game(int mode, uint32_t score, uint64_t seed = 1) {
    gamerecord::GameRecord r;
    r.mode = mode;
    r.seed = seed;
    r.moves = {{10, gamerecord::Move::Kind::Drop, 0, 1, 2, 0}};
    r.result = {score, 0, 1, 0};
    return r;
}

TEST_F(RecordStoreTest, TheTenBestOfAModeAreKeptInScoreOrderWithTheRankOfEachNewGame) {
    EXPECT_EQ(leaderboard::add(game(0, 500), 100), 1);
    EXPECT_EQ(leaderboard::add(game(0, 900), 101), 1);
    EXPECT_EQ(leaderboard::add(game(0, 500), 102), 3);  // a tie ranks after the earlier game
    EXPECT_EQ(leaderboard::add(game(3, 50), 103), 1);   // its own mode
    // Nine games of 1000 to 1008 join 900, 500 and 500. That makes twelve, so both games of 500
    // drop out and 900 is left in tenth place.
    for (int i = 0; i < 9; ++i) leaderboard::add(game(0, 1000 + static_cast<uint32_t>(i)), 200 + i);
    EXPECT_EQ(leaderboard::add(game(0, 10), 300), 0);  // not among the ten
    const auto best = leaderboard::best(0);
    ASSERT_EQ(best.size(), 10u);
    EXPECT_EQ(best.front().record.result.score, 1008u);
    EXPECT_EQ(best.back().record.result.score, 900u);
    ASSERT_EQ(leaderboard::best(3).size(), 1u);
    const auto last = leaderboard::last();
    ASSERT_EQ(last.size(), 10u);
    // The game of 10 points was refused by the best list a moment ago, yet it heads the latest
    // games, because the two lists are kept apart.
    EXPECT_EQ(last.front().when, 300);  // newest first, whatever its score
}

TEST_F(RecordStoreTest, ADamagedEntryIsDroppedWithOneWarningAndTheOthersStay) {
    leaderboard::add(game(1, 300), 1);
    leaderboard::add(game(1, 200), 2);
    // Overwrites the better game, the one of 300, with a record whose mode is not known; the game
    // of 200 must survive.
    vm::KeyValueStore::instance().setString("bestgames1.0", "entry 1\nvelmora-record 1\nmode 9\n");
    std::vector<std::string> warnings;
    vm::setLogSink([&](vm::LogLevel level, const std::string& line) {
        if (level == vm::LogLevel::Warning) warnings.push_back(line);
    });
    const auto best = leaderboard::best(1);
    // The sink refers to a local vector, so it is taken out before the assertions, which may leave
    // the test early.
    vm::setLogSink(nullptr);
    ASSERT_EQ(best.size(), 1u);
    EXPECT_EQ(best[0].record.result.score, 200u);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("bestgames1.0"), std::string::npos);
}

TEST_F(RecordStoreTest, ARecordTooLongIsKeptWithoutItsMovesAndCannotBeWatched) {
    gamerecord::GameRecord big = game(4, 777);
    // At up to 18 bytes a line in the record format, 6000 drops come to over 100,000 bytes. The
    // entry has to shrink below kMaxEntryBytes by giving up its moves, while the score stays.
    for (long f = 0; f < 6000; ++f) big.moves.push_back({f, gamerecord::Move::Kind::Drop, 1, 4, 4, 0});
    leaderboard::add(big, 5);
    const auto best = leaderboard::best(4);
    ASSERT_EQ(best.size(), 1u);
    EXPECT_FALSE(best[0].watchable);
    EXPECT_TRUE(best[0].record.moves.empty());
    EXPECT_EQ(best[0].record.result.score, 777u);
    EXPECT_LE(vm::KeyValueStore::instance().getString("bestgames4.0").size(), leaderboard::kMaxEntryBytes);
}

TEST_F(RecordStoreTest, EachChallengeDayKeepsItsBestGame) {
    // The seed is computed for the date and mode because a record whose seed does not match its
    // day is refused when read back.
    gamerecord::GameRecord a = game(0, 100, gamerecord::dailySeed({2027, 1, 3}, 0));
    a.daily = gamerecord::Date{2027, 1, 3};
    gamerecord::GameRecord b = a;
    b.result.score = 300;
    gamerecord::GameRecord c = game(0, 50, gamerecord::dailySeed({2027, 1, 4}, 0));
    c.daily = gamerecord::Date{2027, 1, 4};
    leaderboard::add(a, 1);
    leaderboard::add(b, 2);
    leaderboard::add(c, 3);
    const auto days = leaderboard::dailyBest(0);
    ASSERT_EQ(days.size(), 2u);
    // Days come newest first whatever their scores: January 4 with 50 points stands before January
    // 3, where 300 has replaced 100.
    EXPECT_EQ(days[0].record.daily, (gamerecord::Date{2027, 1, 4}));
    EXPECT_EQ(days[1].record.result.score, 300u);
}

}  // namespace
}  // namespace records_test
