#include "hud/GameUI.h"

// Placeholder until the display is built.
engine::Ptr<GameUI> GameUI::create() { return engine::createNode<GameUI>(); }
bool GameUI::init() { return Layer::init(); }
void GameUI::InitUI() {}
void GameUI::SetGunFG(int index) { selectedGun = index; }
void GameUI::SetDengJI(int) {}
void GameUI::SetJingYan(float) {}
