// A row of stars, filled from the left: the best result of a level on the level map.
#pragma once

#include "engine/scene/Scene.h"

class XingJi : public engine::Layer {
public:
    static engine::Ptr<XingJi> CreateXing(int stars);  // A row of that many stars, or nullptr
    const char* typeName() const override { return "XingJi"; }
    using engine::Layer::init;  // the plain form stays callable beside this one
    bool init(int stars);
    void InitUI();                                     // Place the stars

    int starCount = 0;
};
