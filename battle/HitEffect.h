// HitEffect: a net that opens where a bullet burst.
#pragma once

#include "engine/scene/Sprite.h"

class HitEffect : public engine::Sprite {
public:
    const char* typeName() const override { return "HitEffect"; }
};
