#include "battle/PlusSign.h"

#include "engine/scene/Sprite.h"

using namespace engine;

namespace {
constexpr float kTuck = 3;  // the sign's right edge this far into the first digit's cell (its blank side)
}  // namespace

void AddPlusSign(CharMapLabel& label) {
    auto sign = Sprite::create("NumPlus.png");
    Size size = sign->getContentSize();
    sign->setPosition(-size.width / 2 + kTuck, label.getContentSize().height / 2);
    label.addChild(sign);
}
