// Whether the page runs its scores client: only a board from the page's own
// address turns it on; a static server's answers (404, its index page for
// every path, a board-shaped JSON without entries) leave the local boards;
// no answer keeps what the last visit found, so an offline start of a page
// served by the service still keeps its records for it.
#include "host/web/ScoresDiscovery.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using scoresdiscovery::Verdict;

HttpResponse answer(int status, std::string body, std::string error = "") {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    r.error = std::move(error);
    return r;
}

TEST(ScoresDiscoveryTest, OnlyABoardFromThePagesAddressIsTheService) {
    const struct {
        HttpResponse response;
        Verdict verdict;
    } cases[] = {
        {answer(200, R"({"entries":[]})"), Verdict::Service},
        {answer(200, R"({"entries":[{"id":"1","name":"Ann","score":120,"date":"2027-01-03"}]})"), Verdict::Service},
        {answer(404, "File not found"), Verdict::NoService},
        {answer(404, R"({"error":"no such route"})"), Verdict::NoService},
        {answer(200, "<!doctype html><html><body>Velmora</body></html>"), Verdict::NoService},
        {answer(200, R"({"entries":"none"})"), Verdict::NoService},
        {answer(200, R"([{"entries":[]}])"), Verdict::NoService},
        {answer(200, R"({"entries":[)"), Verdict::NoService},
        {answer(200, ""), Verdict::NoService},
        {answer(403, R"({"entries":[]})"), Verdict::NoService},
        {answer(0, "", "Failed to fetch"), Verdict::NoAnswer},
        {answer(502, "Bad Gateway"), Verdict::NoAnswer},
        {answer(503, R"({"error":"busy"})"), Verdict::NoAnswer},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scoresdiscovery::judge(c.response), c.verdict) << c.response.status << " " << c.response.body;
}

TEST(ScoresDiscoveryTest, NoAnswerKeepsWhatTheLastVisitFound) {
    EXPECT_TRUE(scoresdiscovery::useService(Verdict::Service, false));
    EXPECT_TRUE(scoresdiscovery::useService(Verdict::NoAnswer, true));
    EXPECT_FALSE(scoresdiscovery::useService(Verdict::NoAnswer, false));
    EXPECT_FALSE(scoresdiscovery::useService(Verdict::NoService, true));
}

TEST(ScoresDiscoveryTest, TheConsoleLineSaysWhatThePageFound) {
    EXPECT_NE(scoresdiscovery::describe(Verdict::Service, answer(200, "{}"), true).find("global boards on"),
              std::string::npos);
    EXPECT_NE(scoresdiscovery::describe(Verdict::NoService, answer(404, ""), false).find("(404): local boards only"),
              std::string::npos);
    const std::string offline = scoresdiscovery::describe(Verdict::NoAnswer, answer(0, "", "Failed to fetch"), true);
    EXPECT_NE(offline.find("Failed to fetch"), std::string::npos) << offline;
    EXPECT_NE(offline.find("outbox"), std::string::npos) << offline;
}

}  // namespace
