// A coin drop: rests, flies to the gold box and pays its amount.
#pragma once

#include "engine/scene/Sprite.h"

class Gold : public engine::Sprite {
public:
    const char* typeName() const override { return "Gold"; }
};
