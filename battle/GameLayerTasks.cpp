#include "battle/GameLayer.h"

// Placeholder until the tasks are built.
void GameLayer::CreateRenWuSp(int, int, int) {}
void GameLayer::PanDuanIsRenWu(int) {}
int GameLayer::IsWanCheng() { return 0; }
void GameLayer::GoShengLi() {}
int GameLayer::BackPingFen() { return 0; }
