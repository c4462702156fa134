// GameSeed: where the 64-bit seed of each new game comes from. A launch
// seeds the source once (from the clock, or --seed); each game then takes
// the source's next seed, unless one was set for the next game (--game-seed,
// the daily challenge, a challenge code). The source is its own generator,
// so the seed of the next game never depends on how much the decorations
// have drawn (a wider window has more of them).
#pragma once
#include <cstdint>
#include <optional>

namespace gameseed {

// Seeds the source (with srand48, at launch or for --seed).
void seedSource(uint64_t processSeed);
// Seeds the process generator (decorations, effects) and the source alike.
void seedProcess(long seed);
// The next game begins with this seed (once).
void setNext(uint64_t seed);
std::optional<uint64_t> pendingNext();
// The seed of a game that begins now.
uint64_t take();
// A seed from the source, leaving a set one for the next game (the
// tutorial's board is not the game a given seed is meant for).
uint64_t takeFresh();

}  // namespace gameseed
