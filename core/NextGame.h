// NextGame: what the next game started is (today's daily challenge of its
// mode, or a friend's challenge code: its seed and the score to beat), and
// what the game on screen is, for its game-over screen. The game screens ask
// for the seed of each new game here.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/records/ChallengeCode.h"
#include "core/records/GameRecord.h"

namespace nextgame {

// Today in UTC.
gamerecord::Date today();

// The next game started is today's daily challenge of its mode.
void armDaily();
// The next game of the code's mode deals the code's seed and shows its score
// to beat. False with a one-line reason for a bad code (nothing is armed).
bool armChallenge(const std::string& code, std::string& error);
bool dailyArmed();

// What the game on screen is.
struct Current {
    int mode = -1;
    uint64_t seed = 0;
    std::optional<gamerecord::Date> daily;
    std::optional<uint32_t> scoreToBeat;
};
// The seed of a game of `mode` that begins now (a set seed, the daily or
// challenge seed, else the next of the source); `current()` then describes it.
uint64_t beginGame(int mode);
Current current();
// A game resumed from a save: its seed, without the daily or challenge it may have been.
void resumed(int mode, uint64_t seed);

// Where an online game's seed comes from (the scores client's tickets).
// Told of every new game but a watched one: with `wanted` it may answer a
// ticket's seed, which becomes the game's (a daily one only when its seed is
// `dailySeed`); without, the game has a seed of its own (a challenge, a
// given seed) and takes none. Unset: every game keeps its local seed.
using TicketSeeds = std::function<std::optional<uint64_t>(int mode, bool daily, uint64_t dailySeed, bool wanted)>;
void setTicketSeeds(TicketSeeds source);

// The launcher's --daily and --challenge CODE (the page's ?daily and
// ?challenge=CODE), applied once the game has launched.
void applyLaunchOptions(bool daily, const std::string& code);

// The code that challenges a friend to the game on screen, at `score`.
std::string challengeFor(int mode, uint64_t seed, uint32_t score);

}  // namespace nextgame
