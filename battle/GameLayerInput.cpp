#include "battle/GameLayer.h"
#include "battle/GameTables.h"

// Placeholder until the cannon and the shots are built.
bool GameLayer::TouchBegan(engine::Vec2) { return true; }
void GameLayer::ButtonAction(int) {}
void GameLayer::CreateButtle(engine::Vec2) {}
int GameLayer::BackZDHaveNPC(MyButtle*, NPC*) { return 0; }
void GameLayer::GunMucis() {}
void GameLayer::CreatePaoHuo(float, float, float) {}
void GameLayer::PaoHuoUpdate() {}
int GameLayer::ShotCost() const { return guns()[static_cast<size_t>(gunIndex)].cost; }
