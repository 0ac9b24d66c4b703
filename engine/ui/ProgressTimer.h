// A bar-type progress timer: shows the part of a sprite's picture that a percentage covers,
// growing from the midpoint along the axes of the change rate.
#pragma once

#include "engine/scene/Sprite.h"

namespace engine {

class ProgressTimer : public Node {
public:
    ProgressTimer();
    static Ptr<ProgressTimer> create(const Ptr<Sprite>& sprite);   // A bar over a sprite's picture
    const char* typeName() const override { return "ProgressTimer"; }
    using Node::init;  // the plain form stays callable beside this one
    bool init(const Ptr<Sprite>& sprite);
    void setPercentage(float percent);                             // 0..100
    float getPercentage() const { return percent_; }
    void setMidpoint(Vec2 midpoint) { midpoint_ = midpoint; }      // Where the bar grows from (0..1)
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 rate) { rate_ = rate; }             // 1 on an axis: that axis grows
    Vec2 getBarChangeRate() const { return rate_; }
    const Ptr<Sprite>& getSprite() const { return sprite_; }
    Rect visibleFraction() const;                                  // Shown part, 0..1 of the content, y up
    void draw(const Affine& world) override;

private:
    Ptr<Sprite> sprite_;
    float percent_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
};

}  // namespace engine
