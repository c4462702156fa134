// SeededRandom: a small generator with a 64-bit seed whose numbers follow
// the C library's lrand48 rule (a 48-bit linear congruential state, each
// answer its top 31 bits), written out so every platform (glibc, the
// browser's libc) deals the same sequence from the same seed. It counts the
// numbers it has given, so a state can be kept as (seed, count) and rebuilt.
#pragma once
#include <cstdint>

namespace vm {

class SeededRandom {
public:
    explicit SeededRandom(uint64_t seed = 0) { reseed(seed); }

    void reseed(uint64_t seed) {
        seed_ = seed;
        drawn_ = 0;
        state_ = mix(seed) & kMask;
    }
    // The next number, 0 to 2^31 - 1, as lrand48 gives it.
    long next() {
        state_ = (kMultiplier * state_ + kIncrement) & kMask;
        ++drawn_;
        return static_cast<long>(state_ >> 17);
    }
    // A whole 64-bit number (two draws).
    uint64_t next64() {
        const uint64_t high = static_cast<uint64_t>(next());
        const uint64_t low = static_cast<uint64_t>(next());
        return mix((high << 31) ^ low);
    }
    // Skips `count` numbers (rebuilding a saved state).
    void skip(uint64_t count) {
        for (uint64_t i = 0; i < count; ++i) next();
    }

    uint64_t seed() const { return seed_; }
    uint64_t drawn() const { return drawn_; }

    // splitmix64's finaliser: spreads a seed's bits over the whole word.
    static uint64_t mix(uint64_t x) {
        uint64_t z = x + 0x9E3779B97F4A7C15ULL;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

private:
    static constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
    static constexpr uint64_t kIncrement = 0xB;
    static constexpr uint64_t kMask = (1ULL << 48) - 1;
    uint64_t seed_ = 0;
    uint64_t drawn_ = 0;
    uint64_t state_ = 0;
};

}  // namespace vm
