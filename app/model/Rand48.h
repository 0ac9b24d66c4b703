// The 48-bit linear congruential generator of POSIX's srand48()/lrand48(), exactly: the game's
// draws were made with those, and its outcomes (captures, monster kinds) must be the same on
// every system, Windows included, which has neither.
//   state' = (0x5DEECE66D * state + 0xB) mod 2^48; a draw is the state's top 31 bits;
//   seeding with s sets the state to s's low 32 bits followed by 0x330E.
#pragma once

#include <cstdint>

class Rand48 {
public:
    explicit Rand48(int64_t seed) { this->seed(seed); }
    void seed(int64_t seed) { state_ = ((static_cast<uint64_t>(seed) & 0xFFFFFFFFu) << 16) | 0x330Eu; }
    int32_t next() {  // 0 .. 2^31 - 1, as lrand48()
        state_ = (kMultiplier * state_ + kIncrement) & kMask;
        return static_cast<int32_t>(state_ >> 17);
    }

private:
    static constexpr uint64_t kMultiplier = 0x5DEECE66Du;
    static constexpr uint64_t kIncrement = 0xBu;
    static constexpr uint64_t kMask = (uint64_t(1) << 48) - 1;
    uint64_t state_ = 0;
};
