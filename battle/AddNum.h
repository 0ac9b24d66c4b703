// A gold number that rises from the gold box and vanishes.
#pragma once

#include "engine/scene/Node.h"
#include "engine/text/Labels.h"

class AddNum : public engine::Node {
public:
    static engine::Ptr<AddNum> CreateAddNum(int amount);  // The number standing at (70, 70)
    const char* typeName() const override { return "AddNum"; }
    using engine::Node::init;
    virtual bool init(int amount);
    void Move();  // One active frame: up by 2, finished after 10

    static constexpr int kRiseFrames = 10;
    static constexpr float kRisePerFrame = 2;

    engine::Ptr<engine::CharMapLabel> numLabel;
    bool numFinished = false;
    int riseFrames = 0;
};
