// The cannon at the bottom centre: turns toward each shot and shows the chosen gun.
#pragma once

#include "engine/scene/Sprite.h"

class Player : public engine::Sprite {
public:
    static engine::Ptr<Player> create();   // The cannon with the first gun, or nullptr
    const char* typeName() const override { return "Player"; }
    bool init() override;                  // Shows "gun1.png"
    void SetPlayerAngle(engine::Vec2 target);  // Turn toward a point (0 points straight up)
    void ChangeGun(int gun);                   // Show the picture of a gun; the size follows it
};
