// Player levels: the level-up of a capture, its banner, and the gold paid when the banner ends.
#include "app/model/Amounts.h"
#include "app/model/GameTables.h"
#include "app/model/Progress.h"
#include "battle/GameLayer.h"
#include "dialogs/ShengJijiangli.h"
#include "hud/GameUI.h"
#include "hud/LevelUpMeney.h"

using namespace engine;

namespace {
constexpr int kBannerZ = 8;
constexpr int kNoticeZ = 0;  // above the background, under the monsters and the display
const Vec2 kNoticePosition{113.6f, 89.6f};
}  // namespace

// One level, whatever the surplus: a surplus that still covers the next level waits for the
// next capture.
void GameLayer::LevelUp() {
    playerLevel = addAmount(playerLevel, 1);
    experience -= experienceNeeded;
    gameUI->SetDengJI(playerLevel);
    pausedRemaining = levelEndTime - nowTime;
    experienceNeeded = experienceToLevelUp(playerLevel);
    progress::playerLevel.set(playerLevel);
    // GameStat stays as it is: the battle runs on under the banner.
    GamePause();
    if (auto banner = ShengJijiangli::create()) addChild(banner, kBannerZ);
}

// The frame has just resumed from "shengji": show and pay the gold of the level reached.
void GameLayer::LevelUpBonus() {
    int bonus = levelUpBonus(playerLevel);
    if (auto notice = LevelUpMeney::CreateMeney(bonus)) {
        notice->setPosition(kNoticePosition);
        addChild(notice, kNoticeZ);
    }
    gold = progress::gold.add(bonus);
    goldEarned = addAmount(goldEarned, bonus);
    gameUI->GoldArrived();
}

// While the battle runs, "shengji" has the next frame restore the clock and pay the gold. When
// it ended under the banner (the last task done, or the time up), "shengji" would start it again
// under its result dialog: the gold is paid now and the mode word left alone.
void GameLayer::LevelUpShown() {
    if (GameStat == GameMode::Gameing) {
        GameStat = GameMode::shengji;
        return;
    }
    AddGold(levelUpBonus(playerLevel));
    goldEarned = addAmount(goldEarned, levelUpBonus(playerLevel));
}
