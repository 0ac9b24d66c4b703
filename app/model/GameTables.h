// The game's constant tables: guns, monster kinds and levels. The kinds and the levels are rows
// of app/model/MonsterKinds.def and app/model/Levels.def, which the art generator reads too;
// every count of kinds or levels is the number of rows there.
#pragma once

#include <array>
#include <cstddef>

struct MonsterKind {
    const char* walkPattern;     // frame names with the frame number 1..6 for %d
    int walkW, walkH;            // size of every walking frame
    const char* capturePattern;  // capture frame names
    int captureW, captureH;      // size of every capture frame
    int gold;                    // gold of one capture (times the multiplier)
    int odds;                    // capture odds
    int experience;              // experience of one capture
};

struct Gun {
    const char* cannonPicture;  // the cannon while this gun is chosen
    const char* bulletPicture;  // its bullets
    int cost;                   // gold of one shot, before the multiplier
    int power;                  // factor in the capture test
};                              // guns 1..5 also use ammunition (progress::ammo)

using LevelTasks = std::array<int, 6>;  // kind 1, count 1, kind 2, ...

struct Level {
    const char* background;  // the battle's background picture
    float stopX, stopY;      // the level's stop on the map
    int spawnKinds;          // kinds 0 .. spawnKinds-1 walk in the level
    int seconds;             // the level's length
    int specialKind;         // the special monster's kind
    LevelTasks tasks;        // the three tasks
};

inline constexpr int kGuns = 6;
const std::array<Gun, kGuns>& guns();  // Guns 0..5

inline constexpr auto kMonsterKindTable = std::to_array<MonsterKind>({
#define KIND(stem, walkW, walkH, captureW, captureH, gold, odds, experience) \
    {stem "000%d.png", walkW, walkH, stem "s000%d.png", captureW, captureH, gold, odds, experience},
#include "app/model/MonsterKinds.def"
#undef KIND
});

inline constexpr auto kLevelTable = std::to_array<Level>({
#define LEVEL(background, stopX, stopY, spawn, seconds, special, kind1, count1, kind2, count2, kind3, count3) \
    {background, stopX, stopY, spawn, seconds, special, {kind1, count1, kind2, count2, kind3, count3}},
#include "app/model/Levels.def"
#undef LEVEL
});

inline constexpr int kMonsterKinds = static_cast<int>(kMonsterKindTable.size());
inline constexpr int kMonsterFrames = 6;
inline constexpr int kLevels = static_cast<int>(kLevelTable.size());

// Every level names only kinds of the table: those that spawn, its special one, its tasks' (a
// task's kind -1 is no task).
constexpr bool levelsNameKindsOfTheTable() {
    for (const Level& l : kLevelTable) {
        if (l.spawnKinds < 1 || l.spawnKinds > kMonsterKinds) return false;
        if (l.specialKind < 0 || l.specialKind >= kMonsterKinds) return false;
        for (std::size_t t = 0; t < l.tasks.size(); t += 2)
            if (l.tasks[t] < -1 || l.tasks[t] >= kMonsterKinds) return false;
    }
    return true;
}
static_assert(levelsNameKindsOfTheTable(), "a row of Levels.def names a monster kind that MonsterKinds.def lacks");

const std::array<MonsterKind, kMonsterKinds>& monsterKinds();  // Every kind, by index
const Level& levelRow(int index);  // A level's row; an index outside the table, the nearest level

int experienceToLevelUp(int playerLevel);  // Experience a player level needs (100 + 200 a level)
int levelUpBonus(int playerLevel);         // Gold for reaching a player level (100 + 15 a level)
