#include "engine/ui/ProgressTimer.h"

#include <algorithm>

namespace engine {

ProgressTimer::ProgressTimer() { setAnchorPoint({0.5f, 0.5f}); }

Ptr<ProgressTimer> ProgressTimer::create(const Ptr<Sprite>& sprite) { return createNode<ProgressTimer>(sprite); }

bool ProgressTimer::init(const Ptr<Sprite>& sprite) {
    if (!sprite) return false;
    sprite_ = sprite;
    setContentSize(sprite->getContentSize());
    return true;
}

void ProgressTimer::setPercentage(float percent) { percent_ = std::clamp(percent, 0.0f, 100.0f); }

Rect ProgressTimer::visibleFraction() const {
    float alpha = percent_ / 100.0f;
    // On an axis that changes, the shown share is alpha; on one that does not, all of it.
    float ax = (1 - rate_.x) + alpha * rate_.x;
    float ay = (1 - rate_.y) + alpha * rate_.y;
    float x0 = midpoint_.x - ax * midpoint_.x, x1 = midpoint_.x + ax * (1 - midpoint_.x);
    float y0 = midpoint_.y - ay * midpoint_.y, y1 = midpoint_.y + ay * (1 - midpoint_.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

void ProgressTimer::draw(const Affine& world) {
    const Ptr<SpriteFrame>& frame = sprite_->getSpriteFrame();
    if (!frame) return;
    Rect f = visibleFraction();
    if (f.size.width <= 0 || f.size.height <= 0) return;
    Size cs = getContentSize();
    Rect src = frame->rect();
    // Picture rows run downwards; the fraction is measured upwards.
    Rect part{src.minX() + f.minX() * src.size.width, src.minY() + (1 - f.maxY()) * src.size.height,
              f.size.width * src.size.width, f.size.height * src.size.height};
    Rect content{f.minX() * cs.width, f.minY() * cs.height, f.size.width * cs.width, f.size.height * cs.height};
    Color3B c = sprite_->getColor();
    Color4B color{c.r, c.g, c.b, getOpacity()};
    drawTexturedRect(frame->texture()->texture(), part, world, content, color);
}

}  // namespace engine
