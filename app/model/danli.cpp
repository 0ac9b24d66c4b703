#include "app/model/danli.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/model/GameTime.h"
#include "app/model/Rand48.h"
#include "engine/base/Clock.h"

danli* danli::getInter() {
    static danli* instance = new danli();  // lives until the process ends
    return instance;
}

int danli::GetRandom(int n) {
    if (n <= 0) return 0;  // no valid draw exists; callers pass positive counts
    int64_t us = engine::clock::nowMicros();
    int64_t sec = us / 1000000, micro = us % 1000000;
    auto seed = static_cast<int32_t>(static_cast<uint32_t>(sec * 1000 + micro / 1000));
    return static_cast<int>(Rand48(seed).next() % n);
}

static std::string twoDigits(int64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, v > 9 ? "%lld" : "0%lld", static_cast<long long>(v));
    return buf;
}

std::string danli::GetTimeString(int64_t /*now*/, int64_t end) {
    int64_t left = end - getTime();
    return twoDigits(left / 60) + "/" + twoDigits(left % 60);
}

int danli::GetIsBuhuo(int power, int odds) { return power * odds > GetRandom(100) ? 1 : 0; }

LevelTasks danli::getGuanKaData(int level) { return levelRow(level).tasks; }

int danli::GetCurrLevelRandom(int level) {
    return level >= 0 && level < kLevels ? kLevelTable[static_cast<size_t>(level)].spawnKinds : 0;
}
