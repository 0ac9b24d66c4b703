#include "engine/base/Clock.h"

#include <chrono>
#include <ctime>

namespace engine::clock {
namespace {

bool gVirtual = false;
int64_t gBaseMicros = 0;     // virtual time when it was last set
int64_t gFramesSinceSet = 0; // frames run since then

constexpr int64_t kDay = 86400;

// a / b rounded down (for a time before 1970 too); b > 0
int64_t floorDiv(int64_t a, int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back (the calendar
// repeats every 400 years, 146097 days; years counted from March, so that the leap day is last).
int64_t daysFromCivil(int64_t y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const int64_t era = floorDiv(y, 400);
    const int64_t yoe = y - era * 400;                                    // 0..399
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;   // 0..365
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;            // 0..146096
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t days, int64_t& y, int& m, int& d) {
    days += 719468;
    const int64_t era = floorDiv(days, 146097);
    const int64_t doe = days - era * 146097;                                   // 0..146096
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // 0..399
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                // 0..365
    const int64_t mp = (5 * doy + 2) / 153;                                     // 0..11, from March
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

// The C library's local time of t; false where it cannot say.
bool libraryLocalTime(int64_t t, std::tm& tm) {
    const std::time_t tt = static_cast<std::time_t>(t);
    if (static_cast<int64_t>(tt) != t) return false;  // a narrower time_t (the browser's is 32 bits)
#ifdef _WIN32
    return localtime_s(&tm, &tt) == 0;
#else
    return localtime_r(&tt, &tm) != nullptr;
#endif
}

// Seconds the local time is ahead of UTC at t. Only this is asked of the C library, at a time it
// can represent: a time past its range is moved by whole 28-year cycles (10227 days, in which the
// calendar's weekdays and leap days repeat, as a summer-time rule does) until it is in range.
int64_t utcOffsetAt(int64_t t) {
    constexpr int64_t kCycle = 10227 * kDay;
    std::tm tm{};
    bool known = libraryLocalTime(t, tm);
    for (int64_t shifted = t; !known && shifted > 0;) {
        shifted -= kCycle;
        known = libraryLocalTime(shifted, tm);
        if (known) t = shifted;
    }
    for (int64_t shifted = t; !known && shifted < 0;) {
        shifted += kCycle;
        known = libraryLocalTime(shifted, tm);
        if (known) t = shifted;
    }
    if (!known) return 0;
    const int64_t local = daysFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) * kDay +
                          tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
    return local - t;
}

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

// The date in the game's own 64-bit arithmetic: the same on every build, whatever the width of
// its C library's time_t.
LocalDate localDateOf(int64_t seconds) {
    const int64_t local = seconds + utcOffsetAt(seconds);
    const int64_t days = floorDiv(local, kDay);
    const int64_t inDay = local - days * kDay;
    int64_t year = 0;
    int month = 0, day = 0;
    civilFromDays(days, year, month, day);
    const int weekday = static_cast<int>(days + 4 - floorDiv(days + 4, 7) * 7);  // 1970-01-01 was a Thursday (4)
    return LocalDate{static_cast<int>(year), month, day, static_cast<int>(inDay / 3600),
                     static_cast<int>(inDay / 60 % 60), static_cast<int>(inDay % 60), weekday};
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
