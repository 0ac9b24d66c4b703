#include "app/model/Amounts.h"

#include <algorithm>
#include <cstdint>
#include <limits>

int addAmount(int held, int amount) {
    int64_t sum = static_cast<int64_t>(held) + amount;
    return static_cast<int>(
        std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int scaledAmount(int level, int perLevel, int base) {
    int64_t v = static_cast<int64_t>(level) * perLevel + base;
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
