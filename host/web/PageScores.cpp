// PageScores: see PageScores.h.
#include "host/web/PageScores.h"

#include <emscripten.h>

#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "core/scores/OnlineScores.h"
#include "core/scores/ScoresClient.h"
#include "engine/scene/Director.h"
#include "host/web/ScoresDiscovery.h"

// What the last visit found, kept by the browser for this site (a start
// without network reads it). -1: nothing kept (or storage blocked).
// clang-format off
EM_JS(int, velmora_scores_found_before, (), {
    try {
        var v = localStorage.getItem('velmora-scores-service');
        return v === null ? -1 : (v === '1' ? 1 : 0);
    } catch (e) {
        return -1;
    }
});
EM_JS(void, velmora_scores_remember, (int found), {
    try { localStorage.setItem('velmora-scores-service', found ? '1' : '0'); } catch (e) { /* storage blocked */ }
});
// clang-format on

namespace pagescores {

namespace {

// "unknown" until the page's question is answered, then "on" or "off".
const char* gState = "unknown";

void decide(const HttpResponse& response) {
    using scoresdiscovery::Verdict;
    const Verdict verdict = scoresdiscovery::judge(response);
    if (verdict != Verdict::NoAnswer) velmora_scores_remember(verdict == Verdict::Service);
    const bool use = scoresdiscovery::useService(verdict, velmora_scores_found_before() == 1);
    std::puts(scoresdiscovery::describe(verdict, response, use).c_str());
    gState = use ? "on" : "off";
    // The game's client gets a transport of its own (it polls it itself).
    if (use) onlinescores::install(std::make_unique<vm::web::FetchHttpClient>());
}

}  // namespace

vm::web::FetchHttpClient& http() {
    static vm::web::FetchHttpClient client;
    return client;
}

void start() {
    static bool started = false;
    if (started) return;
    started = true;
    vm::Director::getInstance()->getScheduler().scheduleUpdate(&http(), 0, false, [](float) { http().poll(); });
    http().send({"GET", scoresdiscovery::kProbePath, ""}, decide);
}

}  // namespace pagescores

// For the page's tests in a real browser: whether the scores client runs,
// and requests through the page's own HttpClient, answered through its poll.
// As JSON: {"state": "unknown"|"on"|"off"} and, once on, the tickets in
// hand by mode, the outbox and what became of the games sent.
extern "C" EMSCRIPTEN_KEEPALIVE const char* velmora_web_scores_state() {
    static std::string out;
    nlohmann::json state = {{"state", pagescores::gState}};
    if (const ScoresClient* client = onlinescores::client()) {
        nlohmann::json tickets = nlohmann::json::object();
        for (int mode : ScoresClient::kModes) tickets[std::to_string(mode)] = client->hasTicket(mode, false);
        nlohmann::json sent = nlohmann::json::array();
        for (const ScoresClient::Sent& s : client->sent())
            sent.push_back({{"mode", s.mode}, {"score", s.score}, {"status", s.status}, {"reason", s.reason}});
        state["tickets"] = tickets;
        state["outbox"] = client->outboxSize();
        state["sent"] = sent;
        state["name"] = client->playerName();
    }
    out = state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return out.c_str();
}

namespace {
std::map<int, std::string> gTestAnswers;  // by the test's request number: the answer as JSON
int gTestRequests = 0;
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int velmora_web_http_send(const char* method, const char* path, const char* body) {
    const int n = ++gTestRequests;
    pagescores::http().send({method, path, body}, [n](const HttpResponse& r) {
        gTestAnswers[n] = nlohmann::json{{"status", r.status},
                                         {"body", r.body},
                                         {"retryAfter", r.retryAfterSeconds},
                                         {"error", r.error}}
                              .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    });
    return n;
}

// The answer to the test's request `n` as JSON (once), or "" while it waits.
extern "C" EMSCRIPTEN_KEEPALIVE const char* velmora_web_http_answer(int n) {
    static std::string out;
    auto it = gTestAnswers.find(n);
    out = it == gTestAnswers.end() ? "" : it->second;
    if (it != gTestAnswers.end()) gTestAnswers.erase(it);
    return out.c_str();
}
