// The giant bull of the third skill: walks from the right edge of the field to the left at a
// fixed pace, playing its five walking frames, while the battle captures what it touches.
#pragma once

#include <vector>

#include "engine/base/DesignSize.h"
#include "engine/scene/Sprite.h"

class GameJuRen : public engine::Sprite {
public:
    static engine::Ptr<GameJuRen> CreateJuren();  // A new giant, or nullptr
    const char* typeName() const override { return "GameJuRen"; }
    bool init() override;
    void MoveUpdate();  // One frame of walking: 2.7 units to the left, always at y 320

    static constexpr float kStep = 2.7f;
    static constexpr float kWalkY = engine::kDesignCentreY;  // across the middle of the screen
    static constexpr float kFrameSeconds = 0.1f;
    static constexpr int kFrameCount = 5;

    std::vector<engine::Ptr<engine::SpriteFrame>> walkFrames;
};
