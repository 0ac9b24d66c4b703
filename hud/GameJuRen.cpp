#include "hud/GameJuRen.h"

#include <string>

#include "engine/actions/Action.h"

using namespace engine;

Ptr<GameJuRen> GameJuRen::CreateJuren() { return createNode<GameJuRen>(); }

bool GameJuRen::init() {
    // The frames come from the monster sheets the title screen registers.
    if (!initWithSpriteFrameName("niu1.png")) return false;
    for (int n = 1; n <= kFrameCount; ++n) {
        if (auto frame = frames::getSpriteFrameByName("niu" + std::to_string(n) + ".png")) walkFrames.push_back(frame);
    }
    runAction(RepeatForever::create(Animate::create(Animation::create(walkFrames, kFrameSeconds))));
    setScaleX(1);
    return true;
}

void GameJuRen::MoveUpdate() { setPosition(getPositionX() - kStep, kWalkY); }
