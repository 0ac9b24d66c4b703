#include "app/model/GameTables.h"

#include <algorithm>

#include "app/model/Amounts.h"

int experienceToLevelUp(int playerLevel) {
    // A damaged saved level below 0 counts as 0: a requirement is always at least 100.
    return scaledAmount(std::max(playerLevel, 0), 200, 100);
}

int levelUpBonus(int playerLevel) { return scaledAmount(std::max(playerLevel, 0), 15, 100); }

const std::array<Gun, kGuns>& guns() {
    static const std::array<Gun, kGuns> table = {{
        {"gun1.png", "wdp_bullet.png", 1, 1},
        {"gun2.png", "jgp_bullet.png", 5, 2},
        {"gun3.png", "xrzc_bullet.png", 10, 3},
        {"gun4.png", "dmg_bullet.png", 15, 4},
        {"gun5.png", "xgts_bullet.png", 20, 5},
        {"gun6.png", "cgp_bullet.png", 30, 6},
    }};
    return table;
}

const std::array<MonsterKind, kMonsterKinds>& monsterKinds() {
    static const std::array<MonsterKind, kMonsterKinds> kinds = {{
        {"mugu000%d.png", 109, 135, "mugus000%d.png", 155, 135, 1, 25, 1},
        {"guiwa000%d.png", 93, 123, "guiwas000%d.png", 120, 130, 3, 23, 2},
        {"yao000%d.png", 152, 177, "yaos000%d.png", 255, 180, 5, 21, 3},
        {"juanshe000%d.png", 175, 178, "juanshes000%d.png", 225, 180, 8, 20, 4},
        {"guizu000%d.png", 143, 132, "guizus000%d.png", 155, 177, 10, 19, 5},
        {"bing000%d.png", 153, 130, "bings000%d.png", 170, 130, 15, 18, 6},
        {"e000%d.png", 185, 176, "es000%d.png", 193, 185, 20, 15, 7},
        {"daodan000%d.png", 180, 166, "daodans000%d.png", 200, 166, 25, 10, 8},
        {"yinyue000%d.png", 153, 204, "yinyues000%d.png", 230, 210, 30, 8, 9},
        {"hushi000%d.png", 205, 220, "hushis000%d.png", 270, 225, 35, 5, 10},
        {"aoci000%d.png", 105, 128, "aocis000%d.png", 180, 133, 40, 3, 11},
        {"futou000%d.png", 224, 235, "futous000%d.png", 265, 308, 100, 2, 12},
        {"qianyan000%d.png", 147, 200, "qianyans000%d.png", 170, 234, 100, 1, 15},
        {"shujin000%d.png", 242, 280, "shujins000%d.png", 360, 285, 200, 1, 15},
        {"juxi000%d.png", 261, 230, "juxis000%d.png", 340, 230, 210, 1, 16},
        {"shishi000%d.png", 245, 231, "shishis000%d.png", 290, 245, 210, 1, 17},
        {"GUIWANG000%d.png", 181, 255, "GUIWANGs000%d.png", 240, 260, 210, 1, 18},
    }};
    return kinds;
}

const std::array<LevelTasks, kLevels>& guankadata() {
    static const std::array<LevelTasks, kLevels> rows = {{
        {0, 50, 1, 50, 2, 50},
        {3, 70, 4, 70, 5, 70},
        {6, 80, 7, 80, 8, 80},
        {9, 90, 10, 90, 11, 90},
        {12, 100, 13, 90, 14, 80},
        {15, 90, 16, 100, 10, 90},
        {10, 80, 11, 99, 15, 120},
        {4, 90, 8, 88, 12, 99},
    }};
    return rows;
}
