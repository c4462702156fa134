// Both stores behind the one interface, on the same cases: SQLite always,
// PostgreSQL when VELMORA_TEST_PG names a server.
#include <gtest/gtest.h>

#include "ScoresHarness.h"

using namespace velmora::scores;
using velmora::scores::testing::TestDatabase;

namespace {

// Holds each store to the same rules for a submission's life: added once per ticket, pending until
// its first verdict, and on the board only when accepted. The fixture gives a test its database,
// and the test calls open() itself, since some open it twice to act as a restart or a second
// instance. Every test first checks whether the backend can be used and skips if not. The rows
// come from entry(), which derives the record from the name so that a test can tell whose record
// it got back.
class StoreTest : public ::testing::TestWithParam<std::string> {
protected:
    TestDatabase db{GetParam()};
};

NewSubmission entry(const std::string& ticket, int mode, const std::string& name, int64_t score, int64_t at) {
    NewSubmission s;
    s.ticketId = ticket;
    s.mode = mode;
    s.name = name;
    s.score = score;
    s.record = "record of " + name;
    s.submittedAt = at;
    return s;
}

}  // namespace

TEST_P(StoreTest, SubmissionIsPendingUntilSettledOnce) {
    VELMORA_SKIP_WITHOUT(db);
    auto store = db.open();
    // The result is an optional id; it is empty when the ticket was already used, so it is tested
    // before being dereferenced.
    const auto id = store->addSubmission(entry("t1", 0, "Ann", 120, 1000), SubmissionStatus::Pending, "");
    ASSERT_TRUE(id);
    EXPECT_EQ(store->submission(*id)->status, SubmissionStatus::Pending);
    ASSERT_EQ(store->pending().size(), 1u);
    EXPECT_EQ(store->pending()[0].record, "record of Ann");
    EXPECT_FALSE(store->acceptedRecord(*id));

    store->finishSubmission(*id, SubmissionStatus::Accepted, "");
    // The first verdict stands: this second one must change nothing, so the status stays Accepted
    // below.
    store->finishSubmission(*id, SubmissionStatus::Refused, "late second verdict");
    const auto s = store->submission(*id);
    EXPECT_EQ(s->status, SubmissionStatus::Accepted);
    EXPECT_EQ(s->name, "Ann");
    EXPECT_EQ(s->score, 120);
    EXPECT_TRUE(store->pending().empty());
    EXPECT_EQ(store->acceptedRecord(*id), "record of Ann");
    EXPECT_FALSE(store->submission(*id + 1));
}

TEST_P(StoreTest, ATicketIsUsedOnce) {
    VELMORA_SKIP_WITHOUT(db);
    auto store = db.open();
    ASSERT_TRUE(store->addSubmission(entry("t1", 0, "Ann", 1, 1000), SubmissionStatus::Pending, ""));
    EXPECT_FALSE(store->addSubmission(entry("t1", 0, "Bob", 2, 1001), SubmissionStatus::Pending, ""));
    // The ticket is taken whatever the new row's name, score or status, so storing a refusal
    // cannot reuse it either.
    EXPECT_FALSE(store->addSubmission(entry("t1", 0, "Bob", 2, 1001), SubmissionStatus::Refused, "x"));
    EXPECT_EQ(store->pending().size(), 1u);
}

TEST_P(StoreTest, BoardHoldsAcceptedScoresOfTheModeBestFirst) {
    VELMORA_SKIP_WITHOUT(db);
    auto store = db.open();
    const struct {
        const char* ticket;
        int mode;
        const char* name;
        int64_t score;
        int64_t at;
        SubmissionStatus status;
    } rows[] = {
        {"a", 0, "Ann", 300, 1000, SubmissionStatus::Accepted},
        {"b", 0, "Bob", 500, 2000, SubmissionStatus::Accepted},
        {"c", 0, "Cat", 300, 900, SubmissionStatus::Accepted},   // same score, earlier: first
        {"d", 0, "Dan", 900, 1500, SubmissionStatus::Refused},   // refused: never on the board
        {"e", 0, "Eve", 800, 1500, SubmissionStatus::Pending},   // not yet checked
        {"f", 4, "Fay", 999, 1500, SubmissionStatus::Accepted},  // another mode
    };
    for (const auto& r : rows) {
        const auto id = store->addSubmission(entry(r.ticket, r.mode, r.name, r.score, r.at), SubmissionStatus::Pending, "");
        ASSERT_TRUE(id);
        if (r.status != SubmissionStatus::Pending) store->finishSubmission(*id, r.status, "");
    }
    // The arguments are mode, earliest time and row limit. Bob leads with 500; Cat and Ann both
    // have 300, and Cat comes first because 900 is earlier than 1000.
    const auto board = store->board(0, 0, 10);
    ASSERT_EQ(board.size(), 3u);
    EXPECT_EQ(board[0].name, "Bob");
    EXPECT_EQ(board[1].name, "Cat");
    EXPECT_EQ(board[2].name, "Ann");
    EXPECT_EQ(store->board(0, 0, 1).size(), 1u);
    // The earliest time is inclusive: Ann at exactly 1000 stays, while Cat at 900 drops out.
    const auto recent = store->board(0, 1000, 10);
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[1].name, "Ann");
    EXPECT_EQ(store->board(4, 0, 10).size(), 1u);
    EXPECT_TRUE(store->board(1, 0, 10).empty());
}

TEST_P(StoreTest, ReopeningKeepsEverythingAndMigratesNothingTwice) {
    VELMORA_SKIP_WITHOUT(db);
    int64_t id = 0;
    {
        // The inner scope closes this store before the next open, so the pending row has to come
        // from the database and not from memory.
        auto store = db.open();
        id = *store->addSubmission(entry("t", 3, "Ann", 42, 1000), SubmissionStatus::Pending, "");
    }
    auto again = db.open();
    again->finishSubmission(id, SubmissionStatus::Accepted, "");
    EXPECT_EQ(again->board(3, 0, 10).at(0).score, 42);
}

TEST_P(StoreTest, ADatabaseOfANewerSchemaIsNotOpened) {
    VELMORA_SKIP_WITHOUT(db);
    // Opened once just to create the schema; the returned store is dropped at once, before the
    // version is changed.
    db.open();
    db.exec("UPDATE schema_version SET version = 99");
    try {
        db.open();
        // Reached only if open() did not throw. An exception of another type is not caught here
        // and fails the test as well.
        ADD_FAILURE() << "a newer schema was opened";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the database's schema (version 99) is newer than this program knows");
    }
}

TEST_P(StoreTest, NamesAndRecordsAreStoredAsTheyAreNotAsSql) {
    VELMORA_SKIP_WITHOUT(db);
    auto store = db.open();
    const std::string name = "'); DROP TABLE";
    const auto id = store->addSubmission(entry("x'--", 0, name, 7, 1000), SubmissionStatus::Pending, "");
    ASSERT_TRUE(id);
    store->finishSubmission(*id, SubmissionStatus::Accepted, "");
    EXPECT_EQ(store->board(0, 0, 5).at(0).name, name);
    // The refusal shows that the ticket id, quote and dashes included, was stored and compared as
    // plain text.
    EXPECT_FALSE(store->addSubmission(entry("x'--", 0, "again", 7, 1000), SubmissionStatus::Pending, ""));
}

TEST_P(StoreTest, ConcurrentUsesOfOneTicketLeaveOneSubmission) {
    VELMORA_SKIP_WITHOUT(db);
    auto first = db.open(4);
    auto second = db.open(4);  // a second instance on the same database
    std::atomic<int> stored{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            // Odd threads use one store and even threads the other, so the race runs both within
            // an instance and between two. Only the database can settle that, not a lock inside
            // one store.
            ScoreStore& s = i % 2 ? *first : *second;
            if (s.addSubmission(entry("shared", 0, "P" + std::to_string(i), i, 1000), SubmissionStatus::Pending, "")) {
                ++stored;
            }
        });
    }
    // All threads must be finished before the count is read, and before the stores they refer to
    // go away.
    for (auto& t : threads) t.join();
    EXPECT_EQ(stored.load(), 1);
    EXPECT_EQ(first->pending().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });
