#include "battle/GameLayer.h"
#include "engine/store/SettingsStore.h"

// Placeholder until the player levels are built: no level-up yet.
void GameLayer::LevelUp() {}

void GameLayer::LevelUpBonus() {
    int bonus = playerLevel * 15 + 100;
    gold = engine::settings().getInt("Meney") + bonus;
    engine::settings().setInt("Meney", gold);
}
