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
    // Starts beside the numbers still rising, so that coins arriving together (the giant's
    // captures, a scatter shot's) show one number each, side by side along the gold bar rather
    // than a column that reads as a list; only when a row is full does the next one start above
    // it. The node moves, its label keeps its place in it.
    // Over `field` (the battle it joins), it also keeps clear of a level-up gold notice showing
    // there, so that neither covers the other's words.
    void StandClearOf(const std::vector<engine::Ptr<AddNum>>& rising, const engine::Node* field = nullptr);

    static constexpr int kRiseFrames = 10;
    static constexpr float kRisePerFrame = 2;
    static constexpr float kScale = 0.75f;  // a 40-unit digit: large enough to read at a glance
    static constexpr float kGap = 12;       // between two numbers side by side or one above another
    static constexpr int kPerRow = 4;       // numbers side by side before a row above starts
    // Added at z-order 4 with the coins; drawn over the display, the coins (drawn at 5) that
    // land on it and the level-up gold notice (6) that arrived before it.
    static constexpr int kDrawOrder = 6;

    engine::Ptr<engine::CharMapLabel> numLabel;
    bool numFinished = false;
    int riseFrames = 0;
};
