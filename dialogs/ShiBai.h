// The level-lost dialog: back to the map or retry.
#pragma once

#include "engine/scene/Scene.h"

class ShiBai : public engine::Layer {
public:
    static engine::Ptr<ShiBai> create();  // The dialog, or nullptr
    const char* typeName() const override { return "ShiBai"; }
};
