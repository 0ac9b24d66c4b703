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
    // Three empty sockets under the stars, so that a row reads as n of 3, centred on its stop.
    for (int i = 0; i < kSockets; ++i) {
        auto socket = Sprite::create("xing0.png");
        socket->setPosition(55.0f * static_cast<float>(i - 1), 0);
        addChild(socket);
    }
    for (int i = 0; i < starCount; ++i) {
        auto star = Sprite::create("xing1.png");
        star->setPosition(55.0f * (i - 1), 0);
        addChild(star);
    }
}
