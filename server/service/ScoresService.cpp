#include "server/service/ScoresService.h"

#include <httplib.h>

#include <chrono>
#include <ctime>

#include <nlohmann/json.hpp>

#include "server/parse/DailySeed.h"
#include "server/parse/Digits.h"
#include "server/parse/RecordHeader.h"
#include "server/parse/ScoreRequests.h"

namespace velmora::scores {
namespace {

using nlohmann::json;

constexpr size_t kMaxBodyBytes = 256 * 1024;
constexpr int kMaxBoardLimit = 100;

void sendJson(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void sendError(httplib::Response& res, int status, const std::string& why) {
    sendJson(res, status, json{{"error", why}});
}

std::optional<int64_t> parseId(const std::string& text) {
    int64_t id = 0;
    if (text.size() > 19 || !parseDigits(text, id) || id <= 0) return std::nullopt;
    return id;
}

std::string isoTime(int64_t unixSeconds) {
    const auto t = static_cast<time_t>(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

const char* statusName(SubmissionStatus s) {
    switch (s) {
        case SubmissionStatus::Accepted: return "accepted";
        case SubmissionStatus::Refused: return "refused";
        case SubmissionStatus::Pending: break;
    }
    return "pending";
}

// Why a well-formed record does not belong to its ticket; empty when it does.
std::string mismatch(const RecordHeader& header, const Ticket& ticket) {
    if (header.seed != ticket.seed) return "record's seed is not the ticket's";
    if (header.mode != ticket.mode) return "record's mode is not the ticket's";
    if (header.daily != ticket.daily) return "record's daily date is not the ticket's";
    return {};
}

}  // namespace

ScoresService::ScoresService(ScoreStore& store, std::string secret, std::filesystem::path launcher,
                             std::filesystem::path workDir, const ServiceConfig& config)
    : now([] { return static_cast<int64_t>(std::time(nullptr)); }),
      store_(store),
      config_(config),
      signer_(std::move(secret), config.ticketSeconds),
      checker_(std::move(launcher), std::move(workDir), config.limits),
      limiter_(config.submitsPerSecond, config.submitBurst),
      boards_(config.boardMaxAge) {
    if (!config_.siteDir.empty()) site_.emplace(config_.siteDir);
    queue_ = std::make_unique<CheckQueue>(store_, checker_, config_.workers, config_.queueCapacity,
                                          [this](const auto& write) { boards_.changeWith(write); });
}

ScoresService::~ScoresService() = default;

size_t ScoresService::recoverPending() {
    auto jobs = store_.pending();
    for (auto& job : jobs) queue_->pushRecovered(std::move(job));
    return jobs.size();
}

std::string ScoresService::clientOf(const httplib::Request& req) const {
    if (config_.trustForwardedFor && req.has_header("X-Forwarded-For")) {
        const std::string hops = req.get_header_value("X-Forwarded-For");
        const size_t comma = hops.rfind(',');
        std::string last = comma == std::string::npos ? hops : hops.substr(comma + 1);
        last.erase(0, last.find_first_not_of(' '));
        if (!last.empty() && last.size() < 64) return last;
    }
    return req.remote_addr;
}

bool ScoresService::limited(const httplib::Request& req, httplib::Response& res) {
    const int wait = limiter_.take(clientOf(req));
    if (wait == 0) return false;
    res.set_header("Retry-After", std::to_string(wait));
    sendError(res, 429, "too many requests; try again later");
    return true;
}

void ScoresService::install(httplib::Server& server) {
    server.set_payload_max_length(kMaxBodyBytes);
    server.set_read_timeout(10, 0);
    server.set_write_timeout(10, 0);
    server.set_keep_alive_timeout(5);
    server.set_keep_alive_max_count(1000);
    server.set_tcp_nodelay(true);

    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        res.set_header("X-Content-Type-Options", "nosniff");
        const bool api = req.path.rfind("/api/", 0) == 0;
        if (api) res.set_header("Cache-Control", "no-store");
        if (!config_.corsOrigin.empty() && api) {
            res.set_header("Access-Control-Allow-Origin", config_.corsOrigin);
            res.set_header("Vary", "Origin");
            if (req.method == "OPTIONS") {
                res.set_header("Access-Control-Allow-Methods", "GET, POST");
                res.set_header("Access-Control-Allow-Headers", "Content-Type");
                res.set_header("Access-Control-Max-Age", "600");
                res.status = 204;
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        const std::string why = res.status == 413 ? "body is larger than 256 KiB"
                                : res.status == 404 ? "not found"
                                : res.status == 400 ? "bad request"
                                                    : "request failed";
        res.set_content(json{{"error", why}}.dump(), "application/json");
    });
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        // The reason may name the database; the client gets no details.
        sendError(res, 500, "internal error");
    });

    server.Post("/api/tickets", [this](const auto& req, auto& res) { postTicket(req, res); });
    server.Post("/api/scores", [this](const auto& req, auto& res) { postScore(req, res); });
    server.Get(R"(/api/scores/([^/]+))", [this](const auto& req, auto& res) { getScore(req, res); });
    server.Get(R"(/api/leaderboard/([^/]+))", [this](const auto& req, auto& res) { getBoard(req, res); });
    server.Get(R"(/api/games/([^/]+)/record)", [this](const auto& req, auto& res) { getRecord(req, res); });
    server.Get(R"(/api/.*)", [](const auto&, auto& res) { sendError(res, 404, "no such route"); });
    if (site_) {
        server.Get(R"(/.*)", [this](const auto& req, auto& res) { site_->serve(req, res); });
    }
}

void ScoresService::postTicket(const httplib::Request& req, httplib::Response& res) {
    if (limited(req, res)) return;
    const auto parsed = parseTicketRequest(req.body);
    if (!parsed.value) return sendError(res, 400, parsed.error);
    const Ticket t = signer_.issue(parsed.value->mode, parsed.value->daily, now());
    sendJson(res, 200,
             json{{"ticket", t.token},
                  {"mode", t.mode},
                  {"seed", std::to_string(t.seed)},  // a string: 64 bits do not fit a JSON number's safe range
                  {"expires", isoTime(t.expires)},
                  {"daily", t.daily.empty() ? json(nullptr) : json(t.daily)}});
}

void ScoresService::postScore(const httplib::Request& req, httplib::Response& res) {
    if (limited(req, res)) return;
    const auto parsed = parseScoreRequest(req.body);
    if (!parsed.value) return sendError(res, 400, parsed.error);
    const ScoreRequest& request = *parsed.value;
    const int64_t at = now();
    const TicketCheck check = signer_.verify(request.ticket, at);
    if (!check.ticket) return sendError(res, 403, check.error);
    const Ticket& ticket = *check.ticket;

    // A record that cannot belong to the ticket spends it all the same, and is
    // stored as refused so the player can read why.
    const RecordParse record = parseRecordHeader(request.record);
    std::string refusal = record.header ? mismatch(*record.header, ticket) : record.error;
    const bool playable = refusal.empty();
    if (playable && !queue_->tryReserve()) {
        res.set_header("Retry-After", std::to_string(config_.retryAfterFullSeconds));
        return sendError(res, 503, "too many games waiting to be checked; try again later");
    }
    NewSubmission s;
    s.ticketId = ticket.id;
    s.mode = ticket.mode;
    s.daily = ticket.daily;
    s.name = request.name;
    s.score = record.header ? static_cast<int64_t>(record.header->result.score) : 0;
    s.record = request.record;
    s.submittedAt = at;
    std::optional<int64_t> id;
    try {
        id = store_.addSubmission(s, playable ? SubmissionStatus::Pending : SubmissionStatus::Refused, refusal);
    } catch (...) {
        if (playable) queue_->release();
        throw;
    }
    if (!id) {
        if (playable) queue_->release();
        return sendError(res, 409, "ticket was already used");
    }
    if (playable) queue_->pushReserved(PendingCheck{*id, request.record});
    sendJson(res, 202, json{{"id", std::to_string(*id)}, {"status", playable ? "pending" : "refused"}});
}

void ScoresService::getScore(const httplib::Request& req, httplib::Response& res) {
    const auto id = parseId(req.matches[1]);
    if (!id) return sendError(res, 400, "bad submission id");
    const auto s = store_.submission(*id);
    if (!s) return sendError(res, 404, "no such submission");
    json body{{"id", std::to_string(s->id)}, {"status", statusName(s->status)}, {"mode", s->mode},
              {"name", s->name},             {"score", s->score},               {"date", isoTime(s->submittedAt)}};
    if (s->status == SubmissionStatus::Refused) body["reason"] = s->reason;
    sendJson(res, 200, body);
}

void ScoresService::getBoard(const httplib::Request& req, httplib::Response& res) {
    int mode = -1;
    if (!parseDigits(req.matches[1].str(), mode) || !isPlayableMode(mode)) {
        return sendError(res, 400, "mode must be 0, 1, 3 or 4");
    }
    const std::string period = req.has_param("period") ? req.get_param_value("period") : "all";
    if (period != "all" && period != "day") return sendError(res, 400, "period must be all or day");
    int limit = 10;
    if (req.has_param("limit")) {
        if (!parseDigits(req.get_param_value("limit"), limit) || limit < 1 || limit > kMaxBoardLimit) {
            return sendError(res, 400, "limit must be 1 to 100");
        }
    }
    const int64_t since = period == "day" ? utcDayStart(now()) : 0;
    const std::string key = std::to_string(mode) + "/" + std::to_string(since) + "/" + std::to_string(limit);
    if (auto kept = boards_.get(key)) {
        res.set_content(std::move(*kept), "application/json");
        return;
    }
    const uint64_t generation = boards_.generation();
    json entries = json::array();
    for (const auto& e : store_.board(mode, since, limit)) {
        entries.push_back(json{{"id", std::to_string(e.id)}, {"name", e.name}, {"score", e.score},
                               {"date", isoTime(e.submittedAt)}});
    }
    std::string text = json{{"mode", mode}, {"period", period}, {"entries", std::move(entries)}}.dump();
    boards_.put(key, generation, text);
    res.set_content(std::move(text), "application/json");
}

void ScoresService::getRecord(const httplib::Request& req, httplib::Response& res) {
    const auto id = parseId(req.matches[1]);
    if (!id) return sendError(res, 400, "bad game id");
    const auto record = store_.acceptedRecord(*id);
    if (!record) return sendError(res, 404, "no accepted game with that id");
    res.set_content(*record, "text/plain; charset=utf-8");
}

}  // namespace velmora::scores
