// ScoresAnswers: the scores service's JSON answers, read strictly (a field
// of the wrong type or a seed that is not a number refuses the answer with
// one line), so a broken or hostile answer never reaches a game.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/records/GameRecord.h"
#include "core/scores/ScoresClient.h"

namespace scoresanswers {

struct Ticket {
    std::string token;
    int mode = 0;
    uint64_t seed = 0;
    double expires = 0;  // seconds since 1970 (UTC)
    std::optional<gamerecord::Date> daily;
};

struct Verdict {
    std::string status;  // "pending", "accepted", "refused"
    std::string reason;
};

bool readTicket(const std::string& body, Ticket& ticket, std::string& error);
// POST /api/scores's 202: the submission's id and first status.
bool readSubmitted(const std::string& body, std::string& id, std::string& status, std::string& error);
bool readVerdict(const std::string& body, Verdict& verdict, std::string& error);
bool readBoard(const std::string& body, std::vector<ScoresClient::BoardEntry>& entries, std::string& error);
// "2027-01-03T19:00:00Z" as seconds since 1970; false when it is not that form.
bool readIsoTime(const std::string& text, double& seconds);

}  // namespace scoresanswers
