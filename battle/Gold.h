// A coin drop: rests, flies to the gold box and pays its amount.
#pragma once

#include <vector>

#include "engine/scene/Sprite.h"
#include "engine/text/Labels.h"

class Gold : public engine::Sprite {
public:
    static engine::Ptr<Gold> CreateGold(float x, float y, int amount);  // A coin resting beside (x, y)
    const char* typeName() const override { return "Gold"; }
    using engine::Sprite::init;
    virtual bool init(float x, float y, int amount);
    void Move();  // One active frame: count the rest, then fly to the gold box

    static constexpr int kRestFrames = 100;          // active frames before the flight
    static constexpr float kFlightSeconds = 0.25f;
    static constexpr float kBoxX = 70, kBoxY = 70;   // beside the gold box
    // The battle adds coins under its display (z-order 4); they are drawn over it, so that a coin
    // resting by the right-hand buttons and its flight to the gold box stay in sight.
    static constexpr int kDrawOrder = 5;

    std::vector<engine::Ptr<engine::SpriteFrame>> coinFrames;  // "drop_gold_1..4.png"
    engine::Ptr<engine::CharMapLabel> amountLabel;
    int waitFrames = 0;
    bool arrived = false;
    int amount = 0;
};
