// The game's constant tables: monster kinds and the level tasks.
#pragma once

#include <array>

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

inline constexpr int kGuns = 6;
const std::array<Gun, kGuns>& guns();                           // Guns 0..5

inline constexpr int kMonsterKinds = 17;
inline constexpr int kMonsterFrames = 6;
inline constexpr int kLevels = 8;

const std::array<MonsterKind, kMonsterKinds>& monsterKinds();  // Kinds 0..16

int experienceToLevelUp(int playerLevel);                      // Experience a player level needs (100 + 200 a level)
int levelUpBonus(int playerLevel);                             // Gold for reaching a player level (100 + 15 a level)

using LevelTasks = std::array<int, 6>;                         // kind 1, count 1, kind 2, ...
const std::array<LevelTasks, kLevels>& guankadata();            // Tasks of levels 0..7
