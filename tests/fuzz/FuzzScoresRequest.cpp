// The scores service's request bodies from arbitrary bytes: the first byte
// picks the route. Parsing must never crash, and whatever it accepts must
// hold the promises the handlers rely on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/parse/PlayerName.h"
#include "server/parse/RecordHeader.h"
#include "server/parse/ScoreRequests.h"

using namespace velmora::scores;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
        case 0: {
            const auto p = parseTicketRequest(body);
            if (p.value && !isPlayableMode(p.value->mode)) std::abort();
            if (!p.value && p.error.empty()) std::abort();
            break;
        }
        case 1: {
            const auto p = parseScoreRequest(body);
            if (p.value && (!checkPlayerName(p.value->name).empty() || p.value->ticket.empty() ||
                            p.value->record.size() > kMaxRecordBytes)) {
                std::abort();
            }
            if (!p.value && p.error.empty()) std::abort();
            break;
        }
        default:
            checkPlayerName(body);
            break;
    }
    return 0;
}
