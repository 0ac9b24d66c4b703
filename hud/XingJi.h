// A row of stars, filled from the left over three empty sockets: the best result of a level on
// the level map, read as n of 3.
#pragma once

#include "engine/scene/Scene.h"

class XingJi : public engine::Layer {
public:
    static engine::Ptr<XingJi> CreateXing(int stars);  // A row of that many stars, or nullptr
    const char* typeName() const override { return "XingJi"; }
    using engine::Layer::init;  // the plain form stays callable beside this one
    bool init(int stars);
    void InitUI();                                     // Place the stars

    static constexpr int kSockets = 3;  // the most stars a level gives

    int starCount = 0;
};
