#include "battle/PlusSign.h"

#include "engine/scene/Sprite.h"

using namespace engine;

void AddPlusSign(CharMapLabel& label) {
    auto sign = Sprite::create("NumPlus.png");
    Size size = sign->getContentSize();
    // the sign's right edge tucked into the first digit's cell (its blank side)
    sign->setPosition(size.width / 2 - kPlusSignReach, label.getContentSize().height / 2);
    label.addChild(sign);
}
