// The calendar date of an epoch time is the game's own arithmetic, the same on every build: it
// agrees with the C library wherever that can say (here a 64-bit time_t), past 2038 and before
// 1970, in a zone with summer time, and with the dates a player would name.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

#include "engine/base/Clock.h"

namespace {

class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        if (const char* was = std::getenv("TZ")) saved_ = was, had_ = true;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope() {
        if (had_) setenv("TZ", saved_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::string saved_;
    bool had_ = false;
};

std::string show(const engine::LocalDate& d) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d w%d", d.year, d.month, d.day, d.hour, d.minute,
                  d.second, d.weekday);
    return text;
}

TEST(Clock, DatesOfKnownTimesInUtc) {
    ZoneScope utc("UTC0");
    const struct {
        int64_t seconds;
        const char* date;
    } kCases[] = {
        {0, "1970-01-01 00:00:00 w4"},
        {-1, "1969-12-31 23:59:59 w3"},
        {951782400, "2000-02-29 00:00:00 w2"},          // a leap day of a year divisible by 400
        {2147483647, "2038-01-19 03:14:07 w2"},         // the last second of a 32-bit time
        {2147483648, "2038-01-19 03:14:08 w2"},         // the first past it
        {4102444800, "2100-01-01 00:00:00 w5"},
        {4107542400, "2100-03-01 00:00:00 w1"},         // 2100 is no leap year
        {-2147483649LL, "1901-12-13 20:45:51 w5"},
        {253402300799LL, "9999-12-31 23:59:59 w5"},
    };
    for (const auto& c : kCases) EXPECT_EQ(show(engine::clock::localDateOf(c.seconds)), c.date) << c.seconds;
}

TEST(Clock, AgreesWithTheLibraryInAZoneWithSummerTime) {
    if (sizeof(std::time_t) < 8) GTEST_SKIP() << "a 32-bit time_t says nothing past 2038";
    ZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");
    std::mt19937_64 random(2038);
    std::uniform_int_distribution<int64_t> anyTime(-2208988800LL, 7258118400LL);  // 1900 to 2200
    for (int i = 0; i < 20000; ++i) {
        const int64_t t = i < 4 ? int64_t{2147483646} + i : anyTime(random);
        const std::time_t tt = static_cast<std::time_t>(t);
        std::tm tm{};
        ASSERT_NE(localtime_r(&tt, &tm), nullptr);
        const engine::LocalDate want{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                                     tm.tm_min,         tm.tm_sec,     tm.tm_wday};
        ASSERT_EQ(show(engine::clock::localDateOf(t)), show(want)) << t;
    }
}

}  // namespace
