#include "hud/XingJi.h"

#include "engine/scene/Sprite.h"

using namespace engine;

Ptr<XingJi> XingJi::CreateXing(int stars) { return createNode<XingJi>(stars); }

bool XingJi::init(int stars) {
    if (!Layer::init()) return false;
    starCount = stars;
    InitUI();
    return true;
}

void XingJi::InitUI() {
    for (int i = 0; i < starCount; ++i) {
        auto star = Sprite::create("xing1.png");
        star->setPosition(55.0f * (i - 1), 0);
        addChild(star);
    }
}
