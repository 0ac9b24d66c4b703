// The mode word through which the battle and its dialogs talk, and the bet multiplier.
#pragma once

#include <string>

extern std::string GameStat;  // "startLayer", "Gameing", "pause", "jixu", "backChooseMap", ...
extern int BeiShu;            // Bet multiplier 1..6
