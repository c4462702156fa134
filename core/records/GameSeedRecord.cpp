/*
 * Keeps a saved game's seed and draw count as one line of text under a key per mode. Reading is
 * all or nothing: parse fills a local record, and load answers nothing for an empty or malformed
 * value.
 */
#include "core/records/GameSeedRecord.h"

#include <charconv>

#include "engine/store/KeyValueStore.h"

namespace {

// More draws than any game makes (each drop draws three numbers): a value
// past it is damage, and skipping that far would stall the resume.
constexpr uint64_t kMaxDrawn = 100'000'000;

bool readNumber(const char*& p, const char* end, uint64_t& out) {
    const auto [next, ec] = std::from_chars(p, end, out);
    if (ec != std::errc() || next == p) return false;
    p = next;
    return true;
}

}  // namespace

std::string GameSeedRecord::storeKey(int mode) { return "gameseed" + std::to_string(mode); }

std::string GameSeedRecord::text() const { return std::to_string(seed) + " " + std::to_string(drawn); }

std::optional<GameSeedRecord> GameSeedRecord::parse(const std::string& text) {
    const char* p = text.data();
    const char* end = p + text.size();
    GameSeedRecord r;
    // The chain runs left to right and moves p along: digits, one space, digits, end. "12 5" gives
    // seed 12 and drawn 5; "12  5" and "12 5 " fail, since from_chars skips no spaces.
    if (!readNumber(p, end, r.seed) || p == end || *p++ != ' ' || !readNumber(p, end, r.drawn) || p != end)
        return std::nullopt;
    if (r.drawn > kMaxDrawn) return std::nullopt;
    return r;
}

std::optional<GameSeedRecord> GameSeedRecord::load(int mode) {
    const std::string value = vm::KeyValueStore::instance().getString(storeKey(mode));
    if (value.empty()) return std::nullopt;
    return parse(value);
}

void GameSeedRecord::store(int mode) const { vm::KeyValueStore::instance().setString(storeKey(mode), text()); }

// load takes the empty value as no record.
void GameSeedRecord::clear(int mode) { vm::KeyValueStore::instance().setString(storeKey(mode), ""); }
