// SavedRecords: empty-record constructors and the little-endian codec.
// Each record is walked field by field in stored order; every int32 is written
// and read with shifts, so neither the host's byte order nor its struct
// padding reaches the stored bytes. Depends only on the standard library.
#include "core/SavedRecords.h"

#include <algorithm>
#include <array>
#include <type_traits>

SMatrixData::SMatrixData() { std::fill(std::begin(cells), std::end(cells), kEmptyCell); }
SRotateMatrixData::SRotateMatrixData() { std::fill(std::begin(cells), std::end(cells), kEmptyCell); }
SComboMatrixData::SComboMatrixData() { std::fill(std::begin(cells), std::end(cells), kEmptyCell); }

namespace {

// Calls f(field) for every int32 of the record, in stored order. Rec may be
// const (encoding) or not (decoding).
template <class Rec, class F>
void forEachField(Rec& r, F&& f) {
    using R = std::remove_const_t<Rec>;
    auto tray = [&f](auto& pairs) {
        for (auto& p : pairs) {
            f(p.group);
            f(p.index);
        }
    };
    if constexpr (std::is_same_v<R, SPlayerData>) {
        f(r.gameTimes);
        f(r.gameMaxScore);
        f(r.bombMaxScore);
        f(r.themeType);
    } else if constexpr (std::is_same_v<R, SPlayerDataV2>) {
        f(r.timeMaxScore);
        f(r.hexMaxScore);
        f(r.comboMaxScore);
        f(r.reserved);
    } else if constexpr (std::is_same_v<R, SMatrixData>) {
        for (auto& c : r.cells) f(c);
        f(r.score);
        tray(r.tray);
    } else if constexpr (std::is_same_v<R, SRotateMatrixData>) {
        for (auto& c : r.cells) f(c);
        f(r.score);
        tray(r.tray);
        f(r.bottleCount);
        f(r.bottleEnergy);
    } else if constexpr (std::is_same_v<R, SComboMatrixData>) {
        for (auto& c : r.cells) f(c);
        f(r.score);
        f(r.reserved);
        tray(r.tray);
        f(r.barValue);
    } else if constexpr (std::is_same_v<R, SBombMatrixData>) {
        for (auto& c : r.cells) {
            f(c.color);
            f(c.isBomb);
            f(c.bombCount);
        }
        f(r.score);
        f(r.movesSinceBomb);
        tray(r.tray);
    } else {
        static_assert(!sizeof(R), "not a saved record");
    }
}

}  // namespace

template <class R>
std::vector<uint8_t> encodeRecord(const R& record) {
    std::vector<uint8_t> out;
    out.reserve(kRecordBytes<R>);
    forEachField(record, [&out](const int32_t& v) {
        const auto u = static_cast<uint32_t>(v);
        out.push_back(static_cast<uint8_t>(u & 0xFFu));
        out.push_back(static_cast<uint8_t>((u >> 8) & 0xFFu));
        out.push_back(static_cast<uint8_t>((u >> 16) & 0xFFu));
        out.push_back(static_cast<uint8_t>((u >> 24) & 0xFFu));
    });
    return out;
}

template <class R>
void decodeRecord(const std::vector<uint8_t>& value, R& record) {
    if (value.empty()) return;
    // Zeroed scratch, then at most its size copied in: a short value leaves
    // the tail zero, a long one is cut, nothing is read past either buffer.
    std::array<uint8_t, kLoadScratchBytes> scratch{};
    std::copy_n(value.begin(), std::min(value.size(), scratch.size()), scratch.begin());
    std::size_t at = 0;
    forEachField(record, [&scratch, &at](int32_t& v) {
        const uint32_t u = uint32_t{scratch[at]} | (uint32_t{scratch[at + 1]} << 8) |
                           (uint32_t{scratch[at + 2]} << 16) | (uint32_t{scratch[at + 3]} << 24);
        v = static_cast<int32_t>(u);  // modular since C++20
        at += 4;
    });
}

#define VELMORA_RECORD_CODEC(R)                                    \
    template std::vector<uint8_t> encodeRecord<R>(const R&);       \
    template void decodeRecord<R>(const std::vector<uint8_t>&, R&)
VELMORA_RECORD_CODEC(SPlayerData);
VELMORA_RECORD_CODEC(SPlayerDataV2);
VELMORA_RECORD_CODEC(SMatrixData);
VELMORA_RECORD_CODEC(SRotateMatrixData);
VELMORA_RECORD_CODEC(SComboMatrixData);
VELMORA_RECORD_CODEC(SBombMatrixData);
#undef VELMORA_RECORD_CODEC
