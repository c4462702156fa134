// ScoresDiscovery: whether the page was served by velmora-scores, which
// answers the scores API at the page's own address, or by a plain static
// server (local boards only). The page asks once at start for the top entry
// of the classic board, a cheap read; a JSON board says yes. A start without
// network (the offline copy) keeps what the last visit found, so records
// made offline still wait in the outbox for the service.
#pragma once
#include <string>

#include "engine/net/HttpClient.h"

namespace scoresdiscovery {

inline constexpr const char* kProbePath = "/api/leaderboard/0?limit=1";

enum class Verdict {
    Service,    // a board came back
    NoService,  // any other answer: a static server's 404, an HTML page, ...
    NoAnswer,   // offline, refused, timed out, or a proxy whose service is down (5xx)
};

Verdict judge(const HttpResponse& response);
// Whether the scores client runs, given what an earlier visit found.
bool useService(Verdict verdict, bool foundBefore);
// The console line saying what the page found.
std::string describe(Verdict verdict, const HttpResponse& response, bool used);

}  // namespace scoresdiscovery
