#include "battle/Player.h"

// Placeholder until the cannon is built.
engine::Ptr<Player> Player::create() { return engine::createNode<Player>(); }
bool Player::init() { return initWithFile("gun1.png"); }
void Player::SetPlayerAngle(engine::Vec2) {}
void Player::ChangeGun(int) {}
