/*
 * Deals each new game a 64-bit seed: one set in advance is handed out once, otherwise the shared
 * generator advances.
 */
#include "core/GameSeed.h"

#include <cstdlib>
#include <utility>

#include "engine/base/SeededRandom.h"

namespace gameseed {

namespace {

vm::SeededRandom& source() {
    static vm::SeededRandom random;
    return random;
}

std::optional<uint64_t>& next() {
    static std::optional<uint64_t> seed;
    return seed;
}

}  // namespace

void seedSource(uint64_t processSeed) { source().reseed(processSeed); }

void seedProcess(long seed) {
    srand48(seed);
    seedSource(static_cast<uint64_t>(seed));
}

void setNext(uint64_t seed) { next() = seed; }

std::optional<uint64_t> pendingNext() { return next(); }

uint64_t take() {
    // The exchange empties the slot as it reads: after setNext(7) the first take gives 7, the
    // second draws from the source.
    if (std::optional<uint64_t> given = std::exchange(next(), std::nullopt)) return *given;
    return source().next64();
}

uint64_t takeFresh() { return source().next64(); }

}  // namespace gameseed
