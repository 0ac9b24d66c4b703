#include "app/model/GameStat.h"

std::string GameStat;
int BeiShu = 1;
