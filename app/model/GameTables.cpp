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

const std::array<MonsterKind, kMonsterKinds>& monsterKinds() { return kMonsterKindTable; }

const Level& levelRow(int index) { return kLevelTable[static_cast<size_t>(std::clamp(index, 0, kLevels - 1))]; }
