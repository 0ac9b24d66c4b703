// The one shared utility object: random numbers, the countdown text, the capture test, level
// data, and the run-time values that screens hand to one another.
#pragma once

#include <cstdint>
#include <string>

#include "app/model/GameTables.h"

class danli {
public:
    static danli* getInter();                              // The one instance, created on first use

    int GetRandom(int n);                                  // 0..n-1, reseeded from the millisecond clock
    std::string GetTimeString(int64_t now, int64_t end);   // Minutes/seconds left until end ("02/05")
    int GetIsBuhuo(int power, int odds);                   // 1 when a capture succeeds
    LevelTasks getGuanKaData(int level);                   // Tasks of a level (an index outside the table: the nearest level)
    int GetCurrLevelRandom(int level);                     // Monster kinds that may spawn in a level (0 outside the table)

    int npcSpeedFactor = 1;  // multiplier of every monster's step
    int musicOn = 1;         // 1 plays music and effects
    int currentLevel = 0;    // level being played, 0 .. kLevels-1
    int levelStars = 0;      // stars of the level that just ended

private:
    danli() = default;
};
