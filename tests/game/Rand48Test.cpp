// The game's 48-bit generator is the C library's srand48()/lrand48() exactly (Windows has
// neither): the same draws for the same seeds, so a capture or a monster kind comes out the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "app/model/Rand48.h"

#if defined(__GLIBC__)
TEST(Rand48, DrawsWhatTheCLibraryDraws) {
    // Seeds as the game makes them (the millisecond clock in 32 bits, negative ones too), the
    // edges, and sequences long enough to leave the seed far behind.
    const int64_t seeds[] = {0, 1, -1, 0x7FFFFFFF, INT32_MIN, 0x330E, 1767225600000LL, -1767225600000LL,
                             static_cast<int32_t>(1767225600123LL), 0x123456789ABCLL};
    for (int64_t seed : seeds) {
        srand48(static_cast<long>(seed));
        Rand48 ours(seed);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(ours.next(), lrand48()) << "seed " << seed << ", draw " << i;
    }
    for (int64_t seed = -500000; seed < 500000; seed += 997) {  // one draw of many seeds, as the game does
        srand48(static_cast<long>(seed));
        ASSERT_EQ(Rand48(seed).next(), lrand48()) << "seed " << seed;
    }
}
#endif

TEST(Rand48, KnownDraws) {
    // lrand48() after srand48(0) on glibc; fixed here so a system without it checks them too.
    Rand48 zero(0);
    EXPECT_EQ(zero.next(), 366850414);
    EXPECT_EQ(zero.next(), 1610402240);
    EXPECT_EQ(zero.next(), 206956554);
}
