// SeededRandom: the lrand48 rule on a state of its own, the same sequence
// from the same seed, and a (seed, count) pair that rebuilds a state.
#include "engine/base/SeededRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(SeededRandomTest, NumbersFollowTheLrand48RuleFromTheMixedSeed) {
    for (const uint64_t seed : {0ULL, 1ULL, 17973981904594416919ULL}) {
        vm::SeededRandom random(seed);
        const uint64_t state = vm::SeededRandom::mix(seed) & ((1ULL << 48) - 1);
        unsigned short words[3] = {static_cast<unsigned short>(state), static_cast<unsigned short>(state >> 16),
                                   static_cast<unsigned short>(state >> 32)};
        seed48(words);
        for (int i = 0; i < 50; ++i) ASSERT_EQ(random.next(), lrand48()) << "seed " << seed << " number " << i;
    }
}

TEST(SeededRandomTest, ASeedAndACountRebuildTheState) {
    vm::SeededRandom a(123456789);
    for (int i = 0; i < 31; ++i) a.next();
    EXPECT_EQ(a.drawn(), 31u);
    vm::SeededRandom b(a.seed());
    b.skip(a.drawn());
    for (int i = 0; i < 20; ++i) EXPECT_EQ(a.next(), b.next());
    a.reseed(5);
    EXPECT_EQ(a.drawn(), 0u);
    EXPECT_EQ(a.seed(), 5u);
}

TEST(SeededRandomTest, TheMixerMatchesSplitmix64) {
    // The daily seed's test vector: 2027-01-03 in mode 0.
    EXPECT_EQ(vm::SeededRandom::mix(20270103ULL * 16 + 0), 17973981904594416919ULL);
}

}  // namespace
