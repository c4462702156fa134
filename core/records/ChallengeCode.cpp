/*
 * Packs a challenge into 110 bits and spells them as 22 characters of five bits each, and reads
 * such text back. Both directions share the alphabet, the field order and the check function, so a
 * change to one of these must reach encode and decode alike, and codes already passed on stop
 * being readable. Decoding first collects all the bits, then cuts them into fields, and fills the
 * caller's challenge only after the check, the format and the mode have passed.
 */
#include "core/records/ChallengeCode.h"

#include <array>

#include "core/records/GameRecord.h"

namespace challengecode {

namespace {

// A character's position is its five-bit value, so the order is part of the format.
constexpr const char* kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kChars = 22;  // 110 bits: 4 + 3 + 64 + 24 + 15
constexpr unsigned kFormat = 1;

// Upper-cases first, so "l" and "L" both read as 1. Anything outside the alphabet, such as "U",
// gives -1.
int valueOf(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'I' || c == 'L') return 1;
    if (c == 'O') return 0;
    for (int i = 0; i < 32; ++i)
        if (kAlphabet[i] == c) return i;
    return -1;
}

// A 15-bit check over the 95 data bits (a multiplicative hash, so a mistyped
// or swapped character is caught).
uint32_t check(unsigned format, int mode, uint64_t seed, uint32_t score) {
    // Format, mode and score land in separate bit ranges (from 60, from 56 and the low 24), so
    // they do not overlap before the seed is mixed in.
    uint64_t z = 0x56454C4D4F524131ULL ^ (static_cast<uint64_t>(format) << 60) ^ (static_cast<uint64_t>(mode) << 56) ^ score;
    z ^= seed * 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 31)) * 0xBF58476D1CE4E5B9ULL;
    z ^= z >> 29;
    return static_cast<uint32_t>(z & 0x7FFF);
}

}  // namespace

std::string encode(const Challenge& c) {
    // Capped before the check is computed, because decode recomputes it from the 24 bits it reads.
    const uint32_t score = c.score > kMaxScore ? kMaxScore : c.score;
    // 110 bits, high first: format 4, mode 3, seed 64, score 24, check 15.
    std::array<int, 110> bits{};
    int at = 0;
    auto put = [&](uint64_t v, int n) {
        for (int i = n - 1; i >= 0; --i) bits[static_cast<size_t>(at++)] = static_cast<int>((v >> i) & 1);
    };
    put(kFormat, 4);
    put(static_cast<uint64_t>(c.mode), 3);
    put(c.seed, 64);
    put(score, 24);
    put(check(kFormat, c.mode, c.seed, score), 15);
    std::string out;
    for (int ch = 0; ch < kChars; ++ch) {
        int v = 0;
        // Five bits make one value, high bit first. Format 0001 and the top bit of mode 0 give
        // 00010, so the code starts with "2"; mode 4 (100) gives 00011, "3".
        for (int b = 0; b < 5; ++b) v = v * 2 + bits[static_cast<size_t>(ch * 5 + b)];
        if (ch > 0 && ch % 6 == 0) out += '-';
        out += kAlphabet[v];
    }
    return out;
}

bool decode(std::string_view code, Challenge& c, std::string& error) {
    std::array<int, 110> bits{};
    int chars = 0;
    for (char ch : code) {
        if (ch == '-' || ch == ' ') continue;
        const int v = valueOf(ch);
        if (v < 0) {
            error = "a challenge code has letters and digits only";
            return false;
        }
        // Tested before the write below, which would otherwise run past the 110 bits.
        if (chars == kChars) {
            error = "a challenge code has " + std::to_string(kChars) + " letters and digits; this one is longer";
            return false;
        }
        for (int b = 0; b < 5; ++b) bits[static_cast<size_t>(chars * 5 + b)] = (v >> (4 - b)) & 1;
        ++chars;
    }
    if (chars != kChars) {
        error = "a challenge code has " + std::to_string(kChars) + " letters and digits; this one has " +
                std::to_string(chars);
        return false;
    }
    int at = 0;
    auto get = [&](int n) {
        uint64_t v = 0;
        for (int i = 0; i < n; ++i) v = v * 2 + static_cast<uint64_t>(bits[static_cast<size_t>(at++)]);
        return v;
    };
    // The reads share one position, so they must follow the order of encode's put calls.
    const unsigned format = static_cast<unsigned>(get(4));
    const int mode = static_cast<int>(get(3));
    const uint64_t seed = get(64);
    const uint32_t score = static_cast<uint32_t>(get(24));
    const uint32_t sum = static_cast<uint32_t>(get(15));
    // The check comes before format and mode, so a typing slip in those bits is normally reported
    // as a slip and not as a newer game.
    if (sum != check(format, mode, seed, score)) {
        error = "the challenge code is mistyped (its check does not match)";
        return false;
    }
    if (format != kFormat) {
        error = "the challenge code is of a newer game";
        return false;
    }
    // Three bits can also hold 2, 5, 6 and 7, which are no modes.
    if (!gamerecord::validMode(mode)) {
        error = "the challenge code names no mode of this game";
        return false;
    }
    c = {mode, seed, score};
    return true;
}

}  // namespace challengecode
