#include "battle/Player.h"

#include <cmath>

#include "app/model/GameTables.h"

using namespace engine;

namespace {
constexpr float kRadToDeg = 57.29577951308232f;
}

Ptr<Player> Player::create() { return createNode<Player>(); }

bool Player::init() { return initWithFile("gun1.png"); }

// The engine turns clockwise from straight up; the direction's angle is counter-clockwise from +x.
void Player::SetPlayerAngle(Vec2 target) {
    Vec2 d = target - getPosition();
    setRotation(90.0f - std::atan2(d.y, d.x) * kRadToDeg);
}

void Player::ChangeGun(int gun) {
    if (gun < 0 || gun >= kGuns) return;
    initWithFile(guns()[static_cast<size_t>(gun)].cannonPicture);
}
