#include "app/model/GameTime.h"

#include <algorithm>
#include <limits>

#include "engine/base/Clock.h"

int64_t getTime() { return engine::clock::nowSeconds(); }

int savedTime(int64_t seconds) {
    // Past 2038 the key reads the last second it can hold: later than any time saved before,
    // never negative, so a sign-in or a gift of then is still after every earlier one.
    return static_cast<int>(std::clamp<int64_t>(seconds, 0, std::numeric_limits<int>::max()));
}
