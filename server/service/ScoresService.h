// The scores service's HTTP routes on top of the store, the ticket signer
// and the check queue:
//   POST /api/tickets              {mode, daily?} -> a signed game seed
//   POST /api/scores               {ticket, name, record} -> an id at once
//   GET  /api/scores/{id}          pending, accepted or refused (and why)
//   GET  /api/leaderboard/{mode}   ?period=all|day&limit=N (N <= 100)
//   GET  /api/games/{id}/record    an accepted game's record
// and, when a site folder is given, the static files of the browser build.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "server/service/BoardCache.h"
#include "server/service/CheckQueue.h"
#include "server/service/RateLimiter.h"
#include "server/service/RecordChecker.h"
#include "server/service/StaticSite.h"
#include "server/service/Ticket.h"
#include "server/store/ScoreStore.h"

namespace httplib {
class Server;
}

namespace velmora::scores {

struct ServiceConfig {
    int64_t ticketSeconds = 12 * 3600;
    double submitsPerSecond = 1.0;  // per client address, tickets and scores together
    double submitBurst = 20;
    int retryAfterFullSeconds = 5;
    std::string corsOrigin;          // empty: no CORS headers at all
    bool trustForwardedFor = false;  // behind a reverse proxy: the client is its last X-Forwarded-For hop
    std::string siteDir;             // empty: API only
    int workers = 2;  // 0: store submissions, check none (a launcher that cannot play records)
    // How long a board answer may be served again; other instances sharing a
    // PostgreSQL database accept scores this one does not see.
    std::chrono::milliseconds boardMaxAge{60000};
    size_t queueCapacity = 64;
    CheckLimits limits;
};

class ScoresService {
public:
    ScoresService(ScoreStore& store, std::string secret, std::filesystem::path launcher,
                  std::filesystem::path workDir, const ServiceConfig& config);
    ~ScoresService();

    // Routes, limits and headers on the server.
    void install(httplib::Server& server);
    // Puts the submissions an earlier run left pending back in the queue.
    size_t recoverPending();

    CheckQueue& queue() { return *queue_; }
    // The clock tickets and dates are read from (tests move it).
    std::function<int64_t()> now;

private:
    std::string clientOf(const httplib::Request& req) const;
    bool limited(const httplib::Request& req, httplib::Response& res);
    void postTicket(const httplib::Request& req, httplib::Response& res);
    void postScore(const httplib::Request& req, httplib::Response& res);
    void getScore(const httplib::Request& req, httplib::Response& res);
    void getBoard(const httplib::Request& req, httplib::Response& res);
    void getRecord(const httplib::Request& req, httplib::Response& res);

    ScoreStore& store_;
    ServiceConfig config_;
    TicketSigner signer_;
    RecordChecker checker_;
    RateLimiter limiter_;
    BoardCache boards_;
    std::optional<StaticSite> site_;
    std::unique_ptr<CheckQueue> queue_;
};

}  // namespace velmora::scores
