#include "hud/GameJuRen.h"

#include <cstdio>

#include "engine/actions/Action.h"

using namespace engine;

Ptr<GameJuRen> GameJuRen::CreateJuren() { return createNode<GameJuRen>(); }

bool GameJuRen::init() {
    // The frames come from the monster sheets the title screen registers.
    if (!initWithSpriteFrameName("niu1.png")) return false;
    char name[16];
    for (int n = 1; n <= kFrameCount; ++n) {
        std::snprintf(name, sizeof name, "niu%d.png", n);
        if (auto frame = frames::getSpriteFrameByName(name)) walkFrames.push_back(frame);
    }
    runAction(RepeatForever::create(Animate::create(Animation::create(walkFrames, kFrameSeconds))));
    setScaleX(1);
    return true;
}

void GameJuRen::MoveUpdate() { setPosition(getPositionX() - kStep, kWalkY); }
