// The scores client against a fake transport whose answers the test gives
// by hand: tickets fetched ahead and spent once, a ticketed game submitted
// and its verdict asked for, records that got no answer kept in the outbox
// (over a restart too) and sent again after their backoff, refusals final,
// late answers after the game was replaced, the outbox's bound, a damaged
// stored outbox, and the player's name.
#include "core/scores/ScoresClient.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "tests/support/FakeHttpClient.h"
#include "engine/store/KeyValueStore.h"

using nlohmann::json;

namespace {

using FakeHttp = testsupport::FakeHttpClient;

// The seed travels as a decimal string, so a full 64-bit value cannot lose digits in a JSON reader
// that holds numbers as doubles. Without `daily` the field is null, and the default expiry lies
// far beyond the test clock, which starts in 1970.
std::string ticketBody(int mode, uint64_t seed, const std::string& token, const char* daily = nullptr,
                       const std::string& expires = "2100-01-01T00:00:00Z") {
    return json{{"ticket", token}, {"mode", mode}, {"seed", std::to_string(seed)}, {"expires", expires},
                {"daily", daily ? json(daily) : json(nullptr)}}
        .dump();
}

// The same arguments build equal records, so a test can compare what was sent with a second call
// of this function. The seed has to be the one beginGame gave out for the game to count as the
// ticketed one.
gamerecord::GameRecord game(int mode, uint64_t seed, uint32_t score) {
    gamerecord::GameRecord r;
    r.mode = mode;
    r.seed = seed;
    r.moves = {{12, gamerecord::Move::Kind::Drop, 0, 3, 4, 0}};
    r.result = {score, 0, 1, 0};
    return r;
}

// Runs a real client and a real store in a temporary folder against a fake transport and a clock
// that moves by hand. A test steps the client so that requests go out, answers them by their index
// in http_.sent, and steps again so that the client acts on the answers.
class ScoresClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the XXXXXX in place, so the template has to be a writable string; the
        // finished path is copied to dir_ afterwards.
        std::string tmpl = (std::filesystem::temp_directory_path() / "velmora-scores-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        ASSERT_TRUE(store().open(dir_));
        // With a name stored, finished games are submitted without waiting for the player to enter
        // one. The test of the missing name clears it again.
        store().setString(ScoresClient::kNameKey, "Ada");
        start();
    }
    // The client goes before the store it saves to is closed. The log sink is taken out because
    // some tests install one that refers to a local vector, which is gone by the time this runs.
    void TearDown() override {
        client_.reset();
        vm::setLogSink(nullptr);
        store().close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    static vm::KeyValueStore& store() { return vm::KeyValueStore::instance(); }
    void start() {
        // The clock is a lambda over this fixture, so a change of now_ is seen at the client's
        // next reading and backoffs pass without real waiting.
        client_ = std::make_unique<ScoresClient>(http_, [this] { return now_; });
    }
    // A restart: a new client (and transport) on the same folder.
    void restart() {
        // The client is destroyed before its store closes under it. The fake transport object
        // stays and has its lists emptied, so request indexes taken before a restart no longer
        // hold. now_ is left alone: a restart takes no time.
        client_.reset();
        store().close();
        ASSERT_TRUE(store().open(dir_));
        http_.sent.clear();
        http_.ready.clear();
        start();
    }
    // However long the jump, the client gets a single update at the new time. A step of 0 handles
    // what is due or has arrived without letting a backoff run down.
    void step(double seconds = 0) {
        now_ += seconds;
        client_->update();
    }
    // Hands out a ticket for every open ticket request of `mode` (non-daily).
    void giveTicket(int mode, uint64_t seed, const std::string& token) {
        step();  // the refill of a spent ticket goes out
        for (size_t i : http_.open("/api/tickets")) {
            const json j = json::parse(http_.sent[i].request.body);
            if (j["mode"] == mode && j["daily"] == false) {
                http_.answer(i, 200, ticketBody(mode, seed, token));
                // This lets the client take in the answer, so the ticket is in hand when the
                // caller begins its game.
                step();
                return;
            }
        }
        // FAIL returns from this helper only. The calling test is marked as failed but runs on.
        FAIL() << "no ticket request for mode " << mode;
    }
    // Gives indexes into http_.sent of the submissions still without an answer, the newest last;
    // an answered one drops out of the list.
    std::vector<size_t> submissions() const { return http_.open("/api/scores"); }
    json bodyOf(size_t i) const { return json::parse(http_.sent[i].request.body); }
    // The client lists its newest game first. With nothing sent yet, a default value is returned
    // instead of reading the front of an empty list.
    ScoresClient::Sent lastSent() const {
        const auto s = client_->sent();
        return s.empty() ? ScoresClient::Sent{} : s.front();
    }
    // Plays a ticketed game of `mode` to its end: the record is submitted.
    size_t playTicketed(int mode, uint64_t seed, const std::string& token, uint32_t score) {
        // Goes through ticket, begin and finish in the order the client needs. The submission is
        // expected straight from gameFinished, with no step in between. EXPECT is used because
        // ASSERT cannot stand in a function that returns a value, hence the fallback index 0.
        giveTicket(mode, seed, token);
        EXPECT_EQ(client_->beginGame(mode, false), std::optional<uint64_t>(seed));
        client_->gameFinished(game(mode, seed, score));
        const auto open = submissions();
        EXPECT_FALSE(open.empty());
        return open.empty() ? 0 : open.back();
    }

    std::string dir_;
    // Seconds since 1970: 1,000,000 is 1970-01-12T13:46:40Z, the moment that expiry times in the
    // tests are measured against.
    double now_ = 1'000'000;
    FakeHttp http_;
    std::unique_ptr<ScoresClient> client_;
};

TEST_F(ScoresClientTest, ATicketPerModeAndDailyIsFetchedAheadAndGivesOneGameItsSeedAtOnce) {
    step();
    EXPECT_EQ(http_.open("/api/tickets").size(), 8u);  // four modes, each ordinary and daily
    EXPECT_EQ(client_->beginGame(0, false), std::nullopt);  // nothing in hand yet: a local seed
    giveTicket(0, 42, "t0");
    EXPECT_TRUE(client_->hasTicket(0, false));
    EXPECT_FALSE(client_->hasTicket(1, false));
    EXPECT_EQ(client_->beginGame(0, false), std::optional<uint64_t>(42));
    EXPECT_EQ(client_->beginGame(0, false), std::nullopt);  // a ticket serves one game
    step();
    // Of the eight requests one was answered, leaving seven; the step after the ticket was spent
    // asks for its replacement, which makes eight again.
    EXPECT_EQ(http_.open("/api/tickets").size(), 8u);  // the next one is on its way
}

TEST_F(ScoresClientTest, ATicketCloseToItsExpiryOrADailyOfAnotherDayIsNotStartedOn) {
    step();
    for (size_t i : http_.open("/api/tickets")) {
        const json j = json::parse(http_.sent[i].request.body);
        // This expiry is 200 seconds after the clock's 13:46:40, so the ticket is still valid but
        // too near its end to start a game on.
        if (j["mode"] == 1 && j["daily"] == false) http_.answer(i, 200, ticketBody(1, 5, "soon", nullptr, "1970-01-12T13:50:00Z"));
        // The expiry is the distant default, so what rules this ticket out is its seed: 77, where
        // the game below asks for 78.
        if (j["mode"] == 3 && j["daily"] == true) http_.answer(i, 200, ticketBody(3, 77, "d3", "2027-01-02"));
    }
    step();  // now_ is 1970-01-12T13:46:40Z: the first has minutes left
    EXPECT_EQ(client_->beginGame(1, false), std::nullopt);
    EXPECT_EQ(client_->beginGame(3, true, 78), std::nullopt);  // our day's seed is 78
}

TEST_F(ScoresClientTest, AGameWithoutATicketIsNotSubmitted) {
    step();
    EXPECT_EQ(client_->beginGame(4, false), std::nullopt);
    client_->gameFinished(game(4, 99, 500));
    // A minute is longer than the 5-second first backoff, so a record wrongly kept for later would
    // show up here.
    step(60);
    EXPECT_TRUE(submissions().empty());
    EXPECT_EQ(client_->outboxSize(), 0u);
}

TEST_F(ScoresClientTest, ATicketedGameIsSubmittedUnderThePlayersNameAndItsVerdictAskedFor) {
    step();
    const size_t post = playTicketed(0, 42, "t0", 1234);
    const json body = bodyOf(post);
    EXPECT_EQ(body["ticket"], "t0");
    EXPECT_EQ(body["name"], "Ada");
    gamerecord::GameRecord sentRecord;
    std::string why;
    ASSERT_TRUE(gamerecord::readRecord(body["record"].get<std::string>(), sentRecord, why)) << why;
    EXPECT_EQ(sentRecord, game(0, 42, 1234));
    EXPECT_EQ(lastSent().status, "sending");
    http_.answer(post, 202, R"({"id":"7","status":"pending"})");
    step();
    // The 202 alone takes the record out of the outbox. The verdict is followed separately, by the
    // id in the answer.
    EXPECT_EQ(client_->outboxSize(), 0u);
    EXPECT_EQ(lastSent().status, "pending");
    step(2);
    auto polls = http_.open("/api/scores/7");
    ASSERT_EQ(polls.size(), 1u);
    http_.answer(polls[0], 200, R"({"id":"7","status":"pending"})");
    step();
    // The verdict was still pending, so the client has to ask again; 30 seconds is long enough for
    // that next poll to be out.
    step(30);
    polls = http_.open("/api/scores/7");
    ASSERT_EQ(polls.size(), 1u);
    http_.answer(polls[0], 200, R"({"id":"7","status":"accepted","score":1234})");
    step(60);
    EXPECT_EQ(lastSent().status, "accepted");
    EXPECT_TRUE(http_.open("/api/scores/7").empty());  // asked no more
}

TEST_F(ScoresClientTest, ARecordThatGotNoAnswerWaitsInTheOutboxAndIsSentAgainAfterItsBackoff) {
    struct Case {
        const char* what;
        int status;
        int retryAfter;
        double notBefore;  // seconds: no new try earlier
    };
    // Status 0 stands for no answer at all, and a retryAfter of -1 for an answer that names no
    // wait. Those two rows without a named wait expect the client's own 5 seconds, the others the
    // service's number.
    const Case cases[] = {
        {"offline", 0, -1, 5},
        {"server error", 500, -1, 5},
        {"queue full", 503, 30, 30},
        {"rate limited", 429, 40, 40},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        step();
        const std::string token = "t" + std::to_string(++n);
        // A new ticket and seed per round make a new record, so the backoff of one case does not
        // build on the tries of the case before.
        const size_t post = playTicketed(0, 100 + static_cast<uint64_t>(n), token, 300);
        http_.answer(post, c.status, c.status ? R"({"error":"busy"})" : "", c.retryAfter);
        step();
        EXPECT_EQ(client_->outboxSize(), 1u);
        EXPECT_EQ(lastSent().status, "waiting");
        EXPECT_FALSE(store().getString("scoresoutbox.0").empty());
        // The two steps straddle the limit. For a wait of 5 the clock stands at 4 seconds, where
        // nothing may go out, and then at 6, where the retry must; for 30 it is 29 and 31.
        step(c.notBefore - 1);
        EXPECT_TRUE(submissions().empty());
        step(2);
        const auto again = submissions();
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(bodyOf(again[0])["ticket"], token);
        http_.answer(again[0], 202, R"({"id":"9","status":"pending"})");
        step();
        EXPECT_EQ(client_->outboxSize(), 0u);
        EXPECT_TRUE(store().getString("scoresoutbox.0").empty());
    }
}

TEST_F(ScoresClientTest, TheOutboxSurvivesARestartAndIsSentAtOnce) {
    step();
    const size_t post = playTicketed(3, 8, "t8", 70);
    http_.answer(post, 0);
    step();
    ASSERT_EQ(client_->outboxSize(), 1u);
    restart();
    EXPECT_EQ(client_->outboxSize(), 1u);
    EXPECT_EQ(lastSent().status, "waiting");
    // No time has passed since the failed try, so its 5-second backoff would still be running. The
    // stored record is sent anyway: the wait does not carry over a restart.
    step();
    const auto again = submissions();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(bodyOf(again[0])["ticket"], "t8");
}

TEST_F(ScoresClientTest, ARefusalWithAReasonIsFinalAndNeverSentAgain) {
    step();
    const size_t post = playTicketed(1, 11, "t11", 900);
    http_.answer(post, 403, R"({"error":"ticket expired"})");
    step();
    EXPECT_EQ(client_->outboxSize(), 0u);
    EXPECT_EQ(lastSent().status, "refused");
    EXPECT_EQ(lastSent().reason, "ticket expired");
    // An hour is far past the backoffs tested above, so a record still queued would have been sent
    // again by now.
    step(3600);
    EXPECT_TRUE(submissions().empty());
}

TEST_F(ScoresClientTest, AUsedTicketAfterAnUnansweredTryMeansTheFirstTryArrived) {
    step();
    const size_t post = playTicketed(1, 12, "t12", 900);
    http_.answer(post, 0);
    step();
    step(10);
    const auto again = submissions();
    ASSERT_EQ(again.size(), 1u);
    // After the unanswered try the client cannot know whether the service got the record. A ticket
    // serves one game, so hearing that it was used means the first try arrived, and the game
    // counts as sent, not refused.
    http_.answer(again[0], 409, R"({"error":"ticket was already used"})");
    step();
    EXPECT_EQ(client_->outboxSize(), 0u);
    EXPECT_EQ(lastSent().status, "sent");
}

TEST_F(ScoresClientTest, AReplacedGamesTicketIsGoneAndLateAnswersTouchOnlyTheirOwnGame) {
    step();
    giveTicket(0, 42, "first");
    ASSERT_EQ(client_->beginGame(0, false), std::optional<uint64_t>(42));
    // This drops the ticket of the game in play, so the late gameFinished below submits nothing
    // although its seed, 42, matches that ticket.
    client_->beginUnticketedGame();              // replaced by a challenge game before its end
    client_->gameFinished(game(0, 42, 10));      // a late end of the first game
    EXPECT_TRUE(submissions().empty());
    EXPECT_EQ(client_->beginGame(0, false), std::nullopt);  // the ticket is spent

    // Game A ends and is on its way; game B begins with the next ticket, then A's answer comes.
    const size_t postA = playTicketed(0, 50, "A", 100);
    giveTicket(0, 51, "B");
    ASSERT_EQ(client_->beginGame(0, false), std::optional<uint64_t>(51));
    // A's answer arrives while B is being played. It has to put A back to waiting for 60 seconds
    // without touching B's ticket, which B's own end still needs.
    http_.answer(postA, 503, R"({"error":"full"})", 60);
    step();
    client_->gameFinished(game(0, 51, 200));
    const auto open = submissions();
    // The clock has not moved since A was told to wait, so B is the one submission on its way. The
    // outbox size below counts both, as a record stays in it until it is answered for good.
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(bodyOf(open[0])["ticket"], "B");
    EXPECT_EQ(client_->outboxSize(), 2u);  // A waits its turn; B on its way

    // A client gone (the game closed): answers still on their way do nothing.
    FakeHttp::Done late = http_.sent[open[0]].done;
    // The callback was copied out first, so it can still be called once the client is destroyed.
    // No EXPECT follows: the test passes if the call returns without touching the dead client.
    client_.reset();
    HttpResponse r;
    r.status = 202;
    r.body = R"({"id":"3","status":"pending"})";
    late(r);
}

TEST_F(ScoresClientTest, TheOutboxIsBoundedAndDropsItsOldestRecordWithOneWarning) {
    std::vector<std::string> warnings;
    vm::setLogSink([&](vm::LogLevel level, const std::string& line) {
        if (level == vm::LogLevel::Warning) warnings.push_back(line);
    });
    step();
    // Runs one game more than the outbox holds. The clock stands still, so earlier records stay in
    // their backoff and the newest open submission belongs to the game just played.
    for (int i = 0; i <= ScoresClient::kOutboxMax; ++i) {
        const size_t post = playTicketed(4, 1000 + static_cast<uint64_t>(i), "o" + std::to_string(i), 10 + static_cast<uint32_t>(i));
        http_.answer(post, 0);
        step();
    }
    EXPECT_EQ(client_->outboxSize(), static_cast<size_t>(ScoresClient::kOutboxMax));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("full"), std::string::npos);
    // Slots count from 0 to kOutboxMax - 1, so the key numbered kOutboxMax must stay unused even
    // after the overflow.
    EXPECT_EQ(store().getString("scoresoutbox." + std::to_string(ScoresClient::kOutboxMax)), "");
    restart();
    step();
    std::vector<std::string> tokens;
    for (size_t i : submissions()) tokens.push_back(bodyOf(i)["ticket"]);
    ASSERT_EQ(tokens.size(), static_cast<size_t>(ScoresClient::kOutboxMax));
    EXPECT_EQ(tokens.front(), "o1");  // o0, the oldest, was dropped
}

TEST_F(ScoresClientTest, ADamagedStoredOutboxIsDroppedWithOneWarningAndTheRestIsSent) {
    // The client reads the stored outbox when it is built, so it has to be gone while the entries
    // are planted. The log sink also has to be in place before start(), where the warning is
    // given.
    client_.reset();
    const std::string good = json{{"ticket", "ok"}, {"record", gamerecord::writeRecord(game(0, 5, 50))}, {"tries", 1}}.dump();
    store().setString("scoresoutbox.0", "{not json");
    store().setString("scoresoutbox.1", json{{"ticket", "x"}, {"record", "velmora-record 9\n"}}.dump());
    store().setString("scoresoutbox.2", good);
    // The number as ticket, where a string belongs, makes this the third bad entry, after text
    // that is not JSON and a record that cannot be read.
    store().setString("scoresoutbox.3", json{{"ticket", 5}, {"record", "y"}}.dump());
    std::vector<std::string> warnings;
    vm::setLogSink([&](vm::LogLevel level, const std::string& line) {
        if (level == vm::LogLevel::Warning) warnings.push_back(line);
    });
    start();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("3 unsent games"), std::string::npos);
    EXPECT_EQ(client_->outboxSize(), 1u);
    // The good entry moved from slot 2 to slot 0 with its text unchanged, its count of tries
    // included, and its old slot was emptied.
    EXPECT_EQ(store().getString("scoresoutbox.0"), good);
    EXPECT_EQ(store().getString("scoresoutbox.2"), "");
    step();
    const auto open = submissions();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(bodyOf(open[0])["ticket"], "ok");
}

TEST_F(ScoresClientTest, WithoutANameTheRecordWaitsTheNameIsAskedForOnceAndCheckedAsTheServiceDoes) {
    // The client already exists here, so this works because it looks the name up in the store when
    // it needs it and keeps no copy from its start.
    store().setString(ScoresClient::kNameKey, "");
    int asked = 0;
    client_->setNameWanted([&] { ++asked; });
    step();
    giveTicket(0, 42, "t");
    ASSERT_EQ(client_->beginGame(0, false), std::optional<uint64_t>(42));
    client_->gameFinished(game(0, 42, 10));
    step(100);
    // The second long step shows that the request for a name is not repeated while the record goes
    // on waiting.
    step(100);
    EXPECT_TRUE(submissions().empty());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(client_->outboxSize(), 1u);
    struct Bad {
        const char* name;
        const char* why;
    };
    // The second name has 17 characters, one over the limit. The fourth starts with U+202E, which
    // reverses the text direction; its literal is split because the e of "evil" is a hex digit and
    // would join the \xae escape.
    const Bad bad[] = {{"", "empty"}, {"seventeen chars!!", "longer than 16"}, {"a\tb", "control"},
                       {"\xe2\x80\xae" "evil", "control or invisible"}, {"   ", "only spaces"}};
    for (const Bad& b : bad) {
        std::string error;
        EXPECT_FALSE(client_->setPlayerName(b.name, error)) << b.name;
        EXPECT_NE(error.find(b.why), std::string::npos) << error;
    }
    EXPECT_TRUE(submissions().empty());
    std::string error;
    ASSERT_TRUE(client_->setPlayerName("小明 Lee", error)) << error;
    EXPECT_EQ(store().getString(ScoresClient::kNameKey), "小明 Lee");
    // No step comes before this: setting a valid name sends the waiting record at once.
    const auto open = submissions();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(bodyOf(open[0])["name"], "小明 Lee");
}

TEST_F(ScoresClientTest, ABrokenTicketAnswerGivesNoTicketAndIsAskedForAgainLater) {
    step();
    for (size_t i : http_.open("/api/tickets")) {
        const json j = json::parse(http_.sent[i].request.body);
        // The seed "-1" fits no uint64_t. It has to be refused outright, since a plain strtoull
        // would take it and wrap it to 18446744073709551615.
        if (j["mode"] == 0 && j["daily"] == false)
            http_.answer(i, 200, json{{"ticket", "t"}, {"mode", 0}, {"seed", "-1"}, {"expires", "2100-01-01T00:00:00Z"}}.dump());
    }
    step();
    EXPECT_EQ(client_->beginGame(0, false), std::nullopt);
    // The broken answer closed its request and was not followed by a new one at once, so seven are
    // left. Ten seconds later the ticket is asked for again, which makes eight.
    EXPECT_EQ(http_.open("/api/tickets").size(), 7u);
    step(10);
    EXPECT_EQ(http_.open("/api/tickets").size(), 8u);
}

}  // namespace
