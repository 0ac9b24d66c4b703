// Wall-clock seconds, the unit of every long timer of the game. In memory they are 64-bit, so
// no timer wraps in 2038; saved keys stay 32-bit integers and hold a time through savedTime.
#pragma once

#include <cstdint>

int64_t getTime();             // Current wall-clock time in whole seconds since the epoch
int savedTime(int64_t seconds);  // A time as a saved key holds it: clamped to 0..2147483647
