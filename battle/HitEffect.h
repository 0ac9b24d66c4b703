// HitEffect: a net that opens where a bullet burst.
#pragma once

#include <vector>

#include "engine/scene/Sprite.h"

class HitEffect : public engine::Sprite {
public:
    static engine::Ptr<HitEffect> CreateHitEffect();  // A net that opens once, then is finished
    const char* typeName() const override { return "HitEffect"; }
    bool init() override;

    std::vector<engine::Ptr<engine::SpriteFrame>> netFrames;  // "wd_bullet_effect_0..5.png"
    bool netFinished = false;
};
