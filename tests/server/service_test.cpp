// The HTTP routes end to end on 127.0.0.1, on both stores, with the
// stand-in player checking the records.
#include <gtest/gtest.h>

#include "ScoresHarness.h"

using namespace velmora::scores;
using namespace velmora::scores::testing;
using nlohmann::json;

namespace {

ServiceConfig quickConfig() {
    ServiceConfig c;
    c.workers = 2;
    c.submitsPerSecond = 1000;
    c.submitBurst = 1000;
    return c;
}

// SetUp opens only the store, because some tests need their own config and one needs a row stored
// before the service exists. Until start() has run, service is null and client() must not be
// called.
class ServiceTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so no test meets the null store.
        if (!db.skipReason().empty()) GTEST_SKIP() << db.skipReason();
        store = db.open();
    }
    void start(ServiceConfig config = quickConfig()) {
        service = std::make_unique<RunningService>(*store, db.folder(), config);
    }
    httplib::Client client() { return service->client(); }

    // Members are destroyed in reverse order: the running service goes first, then the store it
    // works on, then the database under both. Keep this order of declaration.
    TestDatabase db{GetParam()};
    std::unique_ptr<ScoreStore> store;
    std::unique_ptr<RunningService> service;
};

// The seed comes as a JSON string, not a number; get<std::string> throws on another type and
// stoull on text that is not a number.
uint64_t seedOf(const json& t) { return std::stoull(t["seed"].get<std::string>()); }

}  // namespace

TEST_P(ServiceTest, AGamePlayedAgainIsAcceptedAndOnTheBoard) {
    start();
    auto c = client();
    const json t = ticket(c, 0);
    ASSERT_TRUE(t.contains("ticket")) << t.dump();
    const std::string record = standInRecord(0, seedOf(t), {40, 60, 20});
    const auto r = submit(c, t["ticket"], "Ann", record);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 202);
    const std::string id = body(r)["id"];
    // A 202 means only that the submission was taken. The verdict comes later from a worker, so
    // the board may be read only after settled() has returned.
    const json s = settled(c, id);
    EXPECT_EQ(s["status"], "accepted") << s.dump();
    EXPECT_EQ(s["score"], 120);

    const json board = body(c.Get("/api/leaderboard/0?period=all&limit=5"));
    ASSERT_EQ(board["entries"].size(), 1u) << board.dump();
    EXPECT_EQ(board["entries"][0]["name"], "Ann");
    EXPECT_EQ(board["entries"][0]["score"], 120);
    EXPECT_EQ(board["entries"][0]["id"], id);
    EXPECT_TRUE(board["entries"][0]["date"].is_string());
    EXPECT_EQ(body(c.Get("/api/leaderboard/0?period=day"))["entries"].size(), 1u);

    const auto rec = c.Get("/api/games/" + id + "/record");
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->status, 200);
    EXPECT_EQ(rec->body, record);
}

// Each fake is answered with 202 and refused only in its verdict. In the changed move, the seven
// characters holding "40 60" become "40 99", so the replay gives 40 + 99 = 139 while the record
// still claims 100. The NUL byte is added as a one-character std::string, because a plain "\0"
// literal would append nothing.
TEST_P(ServiceTest, FakedGamesAreRefusedWithTheirReason) {
    start();
    auto c = client();
    const struct {
        const char* name;
        int ticketMode;
        std::function<std::string(uint64_t seed)> record;
        const char* reason;
    } cases[] = {
        {"changed score", 0, [](uint64_t s) { return standInRecord(0, s, {40, 60}, "", 1000); },
         "replay differs: score differs: record 1000, replay 100"},
        {"changed move", 0,
         [](uint64_t s) {
             std::string r = standInRecord(0, s, {40, 60});
             r.replace(r.find("\n40 60\n"), 7, "\n40 99\n");
             return r;
         },
         "replay differs: score differs: record 100, replay 139"},
        {"other seed", 0, [](uint64_t s) { return standInRecord(0, s + 1, {40}); }, "record's seed is not the ticket's"},
        {"other mode", 4, [](uint64_t s) { return standInRecord(0, s, {40}); }, "record's mode is not the ticket's"},
        {"not a record", 0, [](uint64_t) { return std::string("hello"); }, "first line is not \"velmora-record 1\""},
        {"NUL byte", 0, [](uint64_t s) { return standInRecord(0, s, {40}) + std::string(1, '\0'); },
         "record holds a carriage return or NUL byte"},
    };
    // A new ticket for each case, since a submission that got a 202 spends its ticket even when
    // the verdict is a refusal.
    for (const auto& k : cases) {
        const json t = ticket(c, k.ticketMode);
        const auto r = submit(c, t["ticket"], "Eve", k.record(seedOf(t)));
        ASSERT_TRUE(r) << k.name;
        ASSERT_EQ(r->status, 202) << k.name << r->body;
        const json s = settled(c, body(r)["id"]);
        EXPECT_EQ(s["status"], "refused") << k.name;
        EXPECT_EQ(s["reason"], k.reason) << k.name;
    }
    // Modes 0 and 4 are the ones the cases' tickets use, so both boards must have stayed empty.
    EXPECT_TRUE(body(c.Get("/api/leaderboard/0"))["entries"].empty());
    EXPECT_TRUE(body(c.Get("/api/leaderboard/4"))["entries"].empty());
}

// The order of the cases matters: the bad names go in with the same good ticket before its first
// use, which shows that a 400 leaves the ticket unspent. The long name has 17 characters, one over
// the limit. The bidi literal is split before "B" because a hex escape would otherwise swallow
// that letter as another digit.
TEST_P(ServiceTest, TicketsAreSignedUsedOnceAndNamesChecked) {
    start();
    auto c = client();
    const json t = ticket(c, 3);
    const std::string record = standInRecord(3, seedOf(t), {5});
    std::string forged = t["ticket"];
    // Swaps the last signature character for one that surely differs: 'a' becomes 'b' and anything
    // else becomes 'a'.
    forged.back() = forged.back() == 'a' ? 'b' : 'a';
    const struct {
        const char* name;
        std::string ticket, player;
        int status;
        const char* error;
    } cases[] = {
        {"forged", forged, "Ann", 403, "ticket signature is not the service's"},
        {"long name", t["ticket"], "Seventeen chars!!", 400, "name is longer than 16 characters"},
        {"bidi name", t["ticket"], "A\xe2\x80\xae" "B", 400, "name holds a control or invisible formatting character"},
        {"first use", t["ticket"], "Ann", 202, ""},
        {"reused", t["ticket"], "Ann", 409, "ticket was already used"},
    };
    for (const auto& k : cases) {
        const auto r = submit(c, k.ticket, k.player, record);
        ASSERT_TRUE(r) << k.name;
        EXPECT_EQ(r->status, k.status) << k.name;
        if (k.status != 202) {
            EXPECT_EQ(body(r)["error"], k.error) << k.name;
        }
    }
}

TEST_P(ServiceTest, AnExpiredTicketIsRefused) {
    start();
    auto c = client();
    const json t = ticket(c, 0);
    const int64_t issued = std::time(nullptr);
    // The ticket was fetched under the real clock; the service's clock now jumps 13 * 3600 = 46800
    // seconds ahead, past the ticket's expiry. The time is captured by value because the service
    // outlives this test body and its locals.
    service->service.now = [issued] { return issued + 13 * 3600; };
    const auto r = submit(c, t["ticket"], "Ann", standInRecord(0, seedOf(t), {1}));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 403);
    EXPECT_EQ(body(r)["error"], "ticket has expired");
}

TEST_P(ServiceTest, RequestsOutsideTheLimitsGetClearAnswers) {
    start();
    auto c = client();
    // The limits are tried on both sides: 100 is answered while 0 and 101 are not. "-0" and "+5"
    // would pass a lenient number parser, yet must get a 400. A well-formed id that is not stored
    // gets a 404 instead.
    const struct {
        const char* path;
        int status;
    } reads[] = {
        {"/api/leaderboard/2", 400},        {"/api/leaderboard/x", 400},         {"/api/leaderboard/0?limit=0", 400},
        {"/api/leaderboard/0?limit=101", 400}, {"/api/leaderboard/0?limit=100", 200}, {"/api/leaderboard/0?period=week", 400},
        {"/api/scores/abc", 400},           {"/api/scores/12345", 404},          {"/api/games/12345/record", 404},
        {"/api/leaderboard/-0", 400},       {"/api/scores/+5", 400},             {"/api/nothing", 404},
    };
    for (const auto& r : reads) {
        const auto res = c.Get(r.path);
        ASSERT_TRUE(res) << r.path;
        EXPECT_EQ(res->status, r.status) << r.path;
        EXPECT_EQ(res->get_header_value("Content-Type"), "application/json") << r.path;
        // quickConfig() names no CORS origin, so the header must be absent from errors and good
        // answers alike.
        EXPECT_FALSE(res->has_header("Access-Control-Allow-Origin")) << r.path;
    }
    // One byte more than 256 KiB; the size is answered with 413, before the body's lack of JSON
    // could earn a 400.
    const auto big = c.Post("/api/scores", std::string(256 * 1024 + 1, ' '), "application/json");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);
    const auto bad = c.Post("/api/tickets", "{\"mode\":", "application/json");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
    EXPECT_EQ(body(bad)["error"], "body is not valid JSON");
    // The unknown field's name comes back cut short, and still as text JSON can carry.
    const auto odd = c.Post("/api/tickets", R"({"mode":0,"abcdefghijklmnopqrstuvwxyz01234\u00e9":1})", "application/json");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->status, 400);
    // The sent name is 31 ASCII characters and then one that takes two bytes in UTF-8. The answer
    // ends after the 31, because half of a two-byte character would not be valid text.
    EXPECT_EQ(body(odd)["error"], "unknown field \"abcdefghijklmnopqrstuvwxyz01234\"");
}

TEST_P(ServiceTest, EachAddressHasATokenBucket) {
    ServiceConfig config = quickConfig();
    // At 0.01 tokens a second a new one takes 100 seconds, so nothing refills during the test: the
    // burst of 3 covers the loop and the fourth request gets 429.
    config.submitsPerSecond = 0.01;
    config.submitBurst = 3;
    start(config);
    auto c = client();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ticket(c, 0).contains("ticket")) << i;
    const auto r = c.Post("/api/tickets", R"({"mode":0})", "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 429);
    EXPECT_GE(std::stoi(r->get_header_value("Retry-After")), 1);
    EXPECT_EQ(c.Get("/api/leaderboard/0")->status, 200);  // reads are not counted
}

TEST_P(ServiceTest, AFullQueueAnswers503AndKeepsTheTicket) {
    ServiceConfig config = quickConfig();
    config.workers = 1;
    config.queueCapacity = 1;
    // Ends the hanging games; without a limit on their time, waitIdle() below would not return.
    config.limits.wallSeconds = 5;
    start(config);
    auto c = client();
    // Hanging games fill the one worker and the one queue slot.
    int busy = 0;
    std::string retryAfter;
    json spare;
    // The number of submissions that fit depends on when the worker takes the first one off the
    // queue, so the loop runs until the first 503 and gives up after six.
    for (int i = 0; i < 6 && retryAfter.empty(); ++i) {
        const json t = ticket(c, 0);
        const auto r = submit(c, t["ticket"], "Hog", standInRecord(0, seedOf(t), {}, "", -1, {"hang"}));
        ASSERT_TRUE(r);
        if (r->status == 503) {
            retryAfter = r->get_header_value("Retry-After");
            // Keeps the ticket of the submission that was turned away, to show below that it can
            // still be used.
            spare = t;
        } else {
            EXPECT_EQ(r->status, 202);
            ++busy;
        }
    }
    ASSERT_FALSE(retryAfter.empty()) << "the queue never filled";
    EXPECT_GE(std::stoi(retryAfter), 1);
    // The queue must be empty before the retry, or that could get a 503 as well.
    service->service.queue().waitIdle();
    const auto again = submit(c, spare["ticket"], "Ann", standInRecord(0, seedOf(spare), {7}));
    ASSERT_TRUE(again);
    ASSERT_EQ(again->status, 202) << "the refused submission spent its ticket";
    EXPECT_EQ(settled(c, body(again)["id"])["status"], "accepted");
}

TEST_P(ServiceTest, PendingSubmissionsAreCheckedAfterARestart) {
    // An earlier run stored these and was killed before checking them.
    NewSubmission s;
    s.ticketId = "left-over";
    s.mode = 0;
    s.name = "Ann";
    s.score = 30;
    s.record = standInRecord(0, 5, {10, 20});
    s.submittedAt = std::time(nullptr);
    // Written straight to the store before start(), so no route has checked the ticket id. The
    // score of 30 matches the moves 10 + 20, which lets the later check accept it.
    const int64_t id = *store->addSubmission(s, SubmissionStatus::Pending, "");
    start();
    // The return value counts the submissions put back in line: just the one stored above.
    EXPECT_EQ(service->service.recoverPending(), 1u);
    auto c = client();
    EXPECT_EQ(settled(c, std::to_string(id))["status"], "accepted");
}

TEST_P(ServiceTest, CorsHeadersOnlyForTheNamedOrigin) {
    ServiceConfig config = quickConfig();
    config.corsOrigin = "https://play.example";
    start(config);
    auto c = client();
    const auto r = c.Get("/api/leaderboard/0");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "https://play.example");
    const auto pre = c.Options("/api/scores");
    ASSERT_TRUE(pre);
    EXPECT_EQ(pre->status, 204);
    EXPECT_EQ(pre->get_header_value("Access-Control-Allow-Methods"), "GET, POST");
}

TEST_P(ServiceTest, DailyTicketsAndRecordsMustAgree) {
    start();
    auto c = client();
    const json t = ticket(c, 0, true);
    ASSERT_TRUE(t["daily"].is_string());
    const auto plain = submit(c, t["ticket"], "Ann", standInRecord(0, seedOf(t), {3}));
    ASSERT_TRUE(plain);
    EXPECT_EQ(settled(c, body(plain)["id"])["reason"], "record's daily date is not the ticket's");
    // A second ticket is needed because the plain record spent the first, though it was refused.
    // This time the record carries the ticket's own date.
    const json t2 = ticket(c, 0, true);
    const auto daily = submit(c, t2["ticket"], "Ann", standInRecord(0, seedOf(t2), {3}, t2["daily"]));
    ASSERT_TRUE(daily);
    EXPECT_EQ(settled(c, body(daily)["id"])["status"], "accepted");
}

// Several instances behind one address share a PostgreSQL database and a
// secret file: a ticket is spent everywhere at once, and the boards agree.
TEST(TwoInstances, ATicketUsedAtOneIsRefusedAtTheOtherAndBothServeOneBoard) {
    TestDatabase db("postgresql");
    VELMORA_SKIP_WITHOUT(db);
    auto storeA = db.open();
    auto storeB = db.open();
    TempDir dirA, dirB;
    RunningService a(*storeA, dirA.path, quickConfig());
    RunningService b(*storeB, dirB.path, quickConfig());
    auto ca = a.client();
    auto cb = b.client();
    const json t = ticket(ca, 1);
    const std::string record = standInRecord(1, seedOf(t), {9, 9});
    const auto first = submit(ca, t["ticket"], "Ann", record);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 202);
    // A 409 rather than a 403 shows that the second instance took the signature as good and found
    // the ticket spent in the shared database.
    const auto second = submit(cb, t["ticket"], "Ann", record);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, 409);
    EXPECT_EQ(body(second)["error"], "ticket was already used");
    // The submission went in through the first instance and its verdict is read through the
    // second. Waiting for it here also makes the board comparison below meaningful.
    EXPECT_EQ(settled(cb, body(first)["id"])["status"], "accepted");
    EXPECT_EQ(body(ca.Get("/api/leaderboard/1")), body(cb.Get("/api/leaderboard/1")));
    EXPECT_EQ(body(cb.Get("/api/leaderboard/1"))["entries"].size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Backends, ServiceTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

// Times are passed in, so ageing needs no sleep: with a limit of one second an answer is served at
// 500 ms and gone at exactly 1 s. A caller takes generation() before it reads the store and hands
// it to put(), which is how an answer that a change has overtaken is recognised.
TEST(BoardCache, KeepsAnswersUntilAScoreIsAcceptedOrTheyAge) {
    BoardCache cache(std::chrono::seconds(1));
    const auto t0 = BoardCache::Clock::now();
    const uint64_t g = cache.generation();
    cache.put("0/0/10", g, "old board", t0);
    EXPECT_EQ(cache.get("0/0/10", t0 + std::chrono::milliseconds(500)), "old board");
    EXPECT_FALSE(cache.get("0/0/10", t0 + std::chrono::seconds(1)));  // too old
    EXPECT_FALSE(cache.get("0/0/5", t0));

    bool wrote = false;
    // changeWith runs the write itself and leaves older answers unusable, even at t0, when their
    // age is zero.
    cache.changeWith([&] { wrote = true; });
    EXPECT_TRUE(wrote);
    EXPECT_FALSE(cache.get("0/0/10", t0));
    // An answer read before the change and stored after it is never served.
    cache.put("0/0/10", g, "read before the change", t0);
    EXPECT_FALSE(cache.get("0/0/10", t0));
}
