// ChallengeCode: a game's mode, seed and score as a short code a player can
// pass on ("challenge a friend"): the friend's game deals the same pieces and
// their game-over screen shows the score to beat. 22 characters of Crockford
// base32 (0-9, A-Z without I, L, O, U; read without case, I and L as 1, O as
// 0, dashes and spaces ignored): 4 bits of format, 3 of mode, 64 of seed, 24
// of score (capped at 16777215) and a 15-bit check.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace challengecode {

struct Challenge {
    int mode = 0;  // 0 classic, 1 rotate, 3 bomb, 4 hex
    uint64_t seed = 0;
    uint32_t score = 0;
    bool operator==(const Challenge&) const = default;
};

constexpr uint32_t kMaxScore = (1u << 24) - 1;

// The code, grouped by dashes for reading aloud: "XXXXXX-XXXXXX-XXXXXX-XXXX".
std::string encode(const Challenge& challenge);
// False with a one-line reason for anything but a code of this game.
bool decode(std::string_view code, Challenge& challenge, std::string& error);

}  // namespace challengecode
