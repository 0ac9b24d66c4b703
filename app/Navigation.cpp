#include "app/model/Navigation.h"

#include "app/model/danli.h"
#include "battle/GameLayer.h"
#include "engine/scene/Director.h"
#include "screens/ChooseLevelScene.h"
#include "screens/StartLayer.h"

namespace navigation {

void ToTitle() { engine::director::replaceScene(StartLayer::CreateScene()); }

void ToLevelMap() { engine::director::replaceScene(ChooseLevelScene::CreateScene()); }

void ToBattle(int level) {
    danli::getInter()->currentLevel = level;
    engine::director::replaceScene(GameLayer::CreateScene());
}

void ToBattleAgain() { engine::director::replaceScene(GameLayer::CreateScene()); }

}  // namespace navigation
