#include "battle/GameLayer.h"

// Placeholder until the monsters are built.
void GameLayer::CreateNPC() {}
void GameLayer::NPCupdate() {}
