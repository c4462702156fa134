// The JSON bodies of the service's two POST routes, read into plain structs.
// Every field is checked here, so the handlers see only well-formed requests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::scores {

struct TicketRequest {
    int mode = 0;
    bool daily = false;
};

struct ScoreRequest {
    std::string ticket;
    std::string name;
    std::string record;
};

template <class T>
struct Parsed {
    std::optional<T> value;
    std::string error;  // for the client, when value is empty
};

Parsed<TicketRequest> parseTicketRequest(std::string_view body);
Parsed<ScoreRequest> parseScoreRequest(std::string_view body);

}  // namespace velmora::scores
