// One task read-out: the monster's icon and "X" with the captures still missing.
#pragma once

#include "engine/scene/Scene.h"

class RenWu : public engine::Layer {
public:
    const char* typeName() const override { return "RenWu"; }
    int taskKind = 0;
    int remaining = 0;
};
