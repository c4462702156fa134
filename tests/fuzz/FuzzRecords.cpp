// Saved records from arbitrary stored bytes: the first byte picks the record
// type, the rest is the stored value. Decoding must never read or write
// outside the record, and a decoded record must survive its own round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/SavedRecords.h"

namespace {

template <class R>
void roundTrip(const std::vector<uint8_t>& value) {
    R record{};
    decodeRecord(value, record);
    std::vector<uint8_t> bytes = encodeRecord(record);
    if (bytes.size() != kRecordBytes<R>) std::abort();
    R again{};
    decodeRecord(bytes, again);
    if (!(again == record)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> value(data + 1, data + size);
    switch (data[0] % 6) {
        case 0: roundTrip<SPlayerData>(value); break;
        case 1: roundTrip<SPlayerDataV2>(value); break;
        case 2: roundTrip<SMatrixData>(value); break;
        case 3: roundTrip<SRotateMatrixData>(value); break;
        case 4: roundTrip<SComboMatrixData>(value); break;
        default: roundTrip<SBombMatrixData>(value); break;
    }
    return 0;
}
