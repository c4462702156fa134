// Game record headers as the scores service reads them, from arbitrary
// bytes: never a crash, a reason for every refusal, and only playable modes
// and true daily seeds accepted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/parse/DailySeed.h"
#include "server/parse/RecordHeader.h"

using namespace velmora::scores;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const RecordParse p = parseRecordHeader(text);
    if (!p.header) {
        if (p.error.empty()) std::abort();
        return 0;
    }
    if (!isPlayableMode(p.header->mode)) std::abort();
    if (!p.header->daily.empty()) {
        int y = 0, m = 0, d = 0;
        if (!parseDate(p.header->daily, y, m, d) || dailySeed(y, m, d, p.header->mode) != p.header->seed) std::abort();
    }
    return 0;
}
