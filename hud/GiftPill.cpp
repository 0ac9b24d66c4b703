#include "hud/GiftPill.h"

#include "engine/scene/Sprite.h"

using namespace engine;

namespace {
// The picture holds the pill at its top and the strap under it: the pill's centre lies this
// many of the label's units above the picture's centre.
constexpr float kPillAboveCentre = 28;
}  // namespace

void AddGiftPill(CharMapLabel& countdown) {
    auto pill = Sprite::create("GiftTimePill.png");
    Size size = countdown.getContentSize();
    pill->setPosition(size.width / 2, size.height / 2 - kPillAboveCentre);
    countdown.addChild(pill, -1);
}
