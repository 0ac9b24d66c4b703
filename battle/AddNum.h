// A gold number that rises from the gold box and vanishes.
#pragma once

#include <vector>

#include "engine/scene/Node.h"
#include "engine/text/Labels.h"

class AddNum : public engine::Node {
public:
    static engine::Ptr<AddNum> CreateAddNum(int amount);  // The number standing at (70, 70)
    const char* typeName() const override { return "AddNum"; }
    using engine::Node::init;
    virtual bool init(int amount);
    void Move();  // One active frame: up by 2, finished after 10
    // Starts above the numbers still rising, so that coins arriving together (the giant's
    // captures, a scatter shot's) show one number each instead of one blot: the node moves up,
    // its label keeps its place in it.
    void StandClearOf(const std::vector<engine::Ptr<AddNum>>& rising);

    static constexpr int kRiseFrames = 10;
    static constexpr float kRisePerFrame = 2;
    static constexpr float kGap = 2;        // between two stacked numbers
    static constexpr int kDrawOrder = 5;    // drawn over the display though added at z-order 4

    engine::Ptr<engine::CharMapLabel> numLabel;
    bool numFinished = false;
    int riseFrames = 0;
};
