/*
 * Defines the battle's shared mode word and the multiplier on shot cost and capture gold.
 */
#include "battle/GameStat.h"

std::string GameStat;
int BeiShu = 1;
