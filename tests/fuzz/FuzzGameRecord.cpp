// Game records through their reader: whatever the bytes, reading ends with a
// record or a one-line reason, and a record written back reads as itself;
// the same for a game in progress's record so far (its reader wraps this one).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/records/GameRecord.h"
#include "core/records/RecordSoFar.h"

namespace {

void recordSoFar(const std::string& text) {
    RecordSoFar soFar;
    std::string error;
    if (!RecordSoFar::parse(text, soFar, error)) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        return;
    }
    RecordSoFar reread;
    if (!RecordSoFar::parse(soFar.text(), reread, error) || !(reread == soFar)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    recordSoFar(text);
    gamerecord::GameRecord record;
    std::string error;
    if (!gamerecord::readRecord(text, record, error)) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    const std::string again = gamerecord::writeRecord(record);
    gamerecord::GameRecord reread;
    if (!gamerecord::readRecord(again, reread, error) || !(reread == record)) std::abort();
    return 0;
}
