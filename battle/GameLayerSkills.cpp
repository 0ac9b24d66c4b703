#include "battle/GameLayer.h"

// Placeholder until the skills are built: the buttons do nothing.
void GameLayer::UseSkill(int) {}
void GameLayer::UpdateCD() {}
