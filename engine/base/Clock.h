// The one clock through which every time and date is read.
// In a window it follows the system's wall clock; under the scripted driver it is virtual:
// set explicitly and advanced by exactly 1/60 s per frame.
#pragma once

#include <cstdint>

namespace engine {

struct LocalDate {
    int year;    // e.g. 2026
    int month;   // 1..12
    int day;     // 1..31
    int hour;    // 0..23
    int minute;  // 0..59
    int second;  // 0..60
    int weekday; // 0 = Sunday
};

namespace clock {

int64_t nowMicros();                     // Wall clock, microseconds since the epoch
int64_t nowSeconds();                    // Wall clock, whole seconds since the epoch
LocalDate localDate();                   // Local calendar date of nowMicros() in the environment's TZ
LocalDate localDateOf(int64_t seconds);  // Local calendar date of an epoch time

void useSystem();                        // Follow the system clock (the default)
void useVirtual(int64_t startMicros);    // Switch to the virtual clock, set to startMicros
void setVirtual(int64_t micros);         // Set the virtual clock anew
void advanceFrame();                     // One frame passed: virtual clock moves 1/60 s

int64_t systemMicros();                  // The system's wall clock even while the virtual one is in use (recording)
int64_t monotonicMicros();               // Steady time for the loop and benchmarks (never virtual)

}  // namespace clock
}  // namespace engine
