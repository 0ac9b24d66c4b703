// A bullet: flies in a straight line until it leaves the field or bursts on a monster.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Sprite.h"

class MyButtle : public engine::Sprite {
public:
    // A bullet of a gun (0..5) flying along a unit direction, or nullptr for an unknown gun.
    static engine::Ptr<MyButtle> CreateZD(int gun, engine::Vec2 direction);
    const char* typeName() const override { return "MyButtle"; }

    virtual int getGetZDTYPE() const { return zdType; }       // The bullet kind (its gun)
    virtual void setGetZDTYPE(int kind) { zdType = kind; }

    void Move();  // One frame of flight; sets finished once the bullet has left the field

    static constexpr float kSpeed = 8.0f;  // units per frame

    int zdType = 0;          // bullet kind = gun index 0..5
    float velocityX = 0;     // displacement per frame
    float velocityY = 0;
    bool finished = false;   // left the field
    int power = 0;           // the gun's factor in the capture test
    std::vector<uint64_t> hitNpcs;  // ids of the monsters already netted under the pierce skill
};
