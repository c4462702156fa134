// ScoresDiscovery: see ScoresDiscovery.h.
#include "host/web/ScoresDiscovery.h"

#include <nlohmann/json.hpp>

namespace scoresdiscovery {

// Sorts the reply to one probe into a verdict, turns the verdict into a yes or no for running the
// scores client, and words the outcome for the console. Status 0 and 5xx settle nothing, so an
// earlier visit's finding decides; any other status but 200 rules the service out, and a 200 must
// also hold a board.
Verdict judge(const HttpResponse& response) {
    if (response.status == 0 || response.status >= 500) return Verdict::NoAnswer;
    if (response.status != 200) return Verdict::NoService;
    // A static server that answers every path with its index page says 200 too.
    const nlohmann::json board = nlohmann::json::parse(response.body, nullptr, false);
    // Parsing was told not to throw, so broken JSON arrives as a discarded value that fails
    // is_object, and the chain stops before the key lookup.
    const bool isBoard = board.is_object() && board.contains("entries") && board["entries"].is_array();
    return isBoard ? Verdict::Service : Verdict::NoService;
}

bool useService(Verdict verdict, bool foundBefore) {
    return verdict == Verdict::Service || (verdict == Verdict::NoAnswer && foundBefore);
}

std::string describe(Verdict verdict, const HttpResponse& response, bool used) {
    switch (verdict) {
        case Verdict::Service:
            return "velmora: the scores service answers at this address: global boards on";
        case Verdict::NoService:
            return "velmora: no scores service at this address (" + std::to_string(response.status) +
                   "): local boards only";
        case Verdict::NoAnswer:
            break;
    }
    // Status 0 carries no number worth showing, so the error text stands in; a 503 reads "status
    // 503".
    const std::string why = response.status ? "status " + std::to_string(response.status) : response.error;
    return "velmora: the scores service did not answer (" + why + "): " +
           (used ? "records wait in the outbox" : "local boards only");
}

}  // namespace scoresdiscovery
