// Formatting one number into the game's names and read-outs ("0%d", "map%d.png", "littlegun%d.png").
#pragma once

#include <string>

std::string formatInt(const char* format, int value);  // printf-style text of one int
