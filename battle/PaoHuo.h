// PaoHuo: the muzzle fire of one shot, five frames of 0.1 s; finished when they have played.
#pragma once

#include <vector>

#include "engine/scene/Sprite.h"

class PaoHuo : public engine::Sprite {
public:
    static engine::Ptr<PaoHuo> create();  // A muzzle fire that starts playing at once
    const char* typeName() const override { return "PaoHuo"; }
    bool init() override;

    std::vector<engine::Ptr<engine::SpriteFrame>> fireFrames;
    bool finished = false;
};
