// A bullet: flies in a straight line until it leaves the field or bursts on a monster.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Sprite.h"

class MyButtle : public engine::Sprite {
public:
    const char* typeName() const override { return "MyButtle"; }
    std::vector<uint64_t> hitNpcs;  // ids of the monsters already netted under the pierce skill
};
