#include "battle/GameLayer.h"

// Placeholder until hits and captures are built.
void GameLayer::Buttleupdate() {}
void GameLayer::Capture(NPC*) {}
void GameLayer::CreateEffect(engine::Vec2) {}
void GameLayer::EffectUpdate() {}
void GameLayer::HitMucis(int) {}
void GameLayer::CreateGold(engine::Vec2, int) {}
void GameLayer::GoldUpdate() {}
void GameLayer::CreateAddNum(int) {}
void GameLayer::AddNumUpdate() {}
void GameLayer::AddExperience(int) {}
