#include "engine/base/Clock.h"

#include <chrono>
#include <ctime>

namespace engine::clock {
namespace {

bool gVirtual = false;
int64_t gBaseMicros = 0;     // virtual time when it was last set
int64_t gFramesSinceSet = 0; // frames run since then

}  // namespace

int64_t nowMicros() {
    if (gVirtual) {
        // k frames after T: T + floor(k * 1000000 / 60), exact in integers.
        return gBaseMicros + gFramesSinceSet * 1000000 / 60;
    }
    return systemMicros();
}

int64_t systemMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t nowSeconds() {
    int64_t us = nowMicros();
    // Floor division so that times before the epoch still round down.
    return us >= 0 ? us / 1000000 : -((-us + 999999) / 1000000);
}

LocalDate localDateOf(int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
#if defined(_WIN32)
    localtime_s(&tm, &t);  // (Windows' own, its arguments the other way round)
#else
    localtime_r(&t, &tm);
#endif
    return LocalDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                     tm.tm_min,         tm.tm_sec,     tm.tm_wday};
}

LocalDate localDate() { return localDateOf(nowSeconds()); }

void useSystem() { gVirtual = false; }

void useVirtual(int64_t startMicros) {
    gVirtual = true;
    setVirtual(startMicros);
}

void setVirtual(int64_t micros) {
    gBaseMicros = micros;
    gFramesSinceSet = 0;
}

void advanceFrame() {
    if (gVirtual) ++gFramesSinceSet;
}

int64_t monotonicMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine::clock
