// The level-won dialog: the stars of this run, the result saved, confirm or retry.
#pragma once

#include "engine/scene/Scene.h"

class GameOver : public engine::Layer {
public:
    static engine::Ptr<GameOver> create();  // The dialog, or nullptr
    const char* typeName() const override { return "GameOver"; }
};
