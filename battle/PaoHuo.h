// PaoHuo: the muzzle fire of one shot.
#pragma once

#include "engine/scene/Sprite.h"

class PaoHuo : public engine::Sprite {
public:
    const char* typeName() const override { return "PaoHuo"; }
};
