#include "widgets/DialogLayer.h"

#include "engine/actions/Action.h"
#include "engine/base/DesignSize.h"
#include "engine/input/Keys.h"
#include "engine/input/Touch.h"
#include "host/JieKou.h"

using namespace engine;

namespace {

Buttons::Style dialogStyle(float pulseSeconds) {
    Buttons::Style style;
    style.pulseSeconds = pulseSeconds;
    style.act = Buttons::Style::Act::AtPulseEnd;
    // One press at a time: a second tap during the pulse would act twice (twice the goods of a
    // shop, two new battles), so it is swallowed and does nothing.
    style.oneAtATime = true;
    return style;
}

}  // namespace

DialogLayer::DialogLayer(float pulseSeconds) : DialogLayer(dialogStyle(pulseSeconds)) {}

DialogLayer::DialogLayer(const Buttons::Style& style) : btnList(style), pulseSeconds_(style.pulseSeconds) {
    btnList.canPress = [this](int tag) { return CanPress(tag); };
    btnList.clickOnPress = [this](int tag) { return ClickOnPress(tag); };
    btnList.onButton = [this](int tag) { OnButton(tag); };
}

void DialogLayer::InitTouchInfo() {
    auto listener = TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](const Touch& touch) { return TouchBegan(touch.getLocation()); };
    touch::addListener(listener, this);
}

void DialogLayer::onEnter() {
    Layer::onEnter();
    if (keyListener_) return;
    keyListener_ = KeyListener::create();
    keyListener_->setSwallowKeys(true);
    keyListener_->onKey = [this](const KeyEvent& key) { return KeyPressed(key); };
    keys::addListener(keyListener_, this);
}

bool DialogLayer::KeyPressed(const KeyEvent& key) { return btnList.pressFor(key); }

// The buttons are children of the dialog: tested in its coordinates (the same as the design
// coordinates while the dialog sits at the origin, as every dialog does).
Node* DialogLayer::ButtonAt(Vec2 location) const { return btnList.at(convertToNodeSpace(location)); }

bool DialogLayer::TouchBegan(Vec2 location) {
    btnList.pressAt(convertToNodeSpace(location));
    return true;
}

void DialogLayer::Close() {
    NodePtr keep = self();  // the parent may hold the last reference
    removeFromParent();
    touch::removeListenersForTarget(this);
    keys::removeListenersForTarget(this);
}

void DialogLayer::ShowAdvert() {
    JieKou::getIntener()->LoadQuanPingGG();
    JieKou::getIntener()->ShowQuanPingGG();
}

Ptr<Sprite> DialogLayer::AddPicture(const std::string& picture, float x, float y, int z) {
    auto sprite = Sprite::create(picture);
    sprite->setPosition(x, y);
    addChild(sprite, z);
    return sprite;
}

Ptr<Sprite> DialogLayer::AddPicture(const std::string& picture, float x, float y, Vec2 anchor) {
    auto sprite = Sprite::create(picture);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(x, y);
    addChild(sprite);
    return sprite;
}

Ptr<Sprite> DialogLayer::AddButton(const std::string& picture, float x, float y, int tag) {
    auto button = AddPicture(picture, x, y);
    button->setTag(tag);
    btnList.add(button, tag);
    return button;
}

Ptr<Sprite> DialogLayer::AddBackdrop() {
    auto backdrop = Sprite::create();
    backdrop->setTextureRect({0, 0, kDesignWidth, kDesignHeight});
    backdrop->setColor({0, 0, 0});
    backdrop->setOpacity(230);
    backdrop->setPosition(kDesignWidth / 2.0f, kDesignHeight / 2.0f);
    addChild(backdrop);
    return backdrop;
}

void DialogLayer::AddShopFrame(int closeTag) {
    AddBackdrop();
    AddPicture("wang.png", 568, 640, Vec2{0.5f, 1});
    AddPicture("wang2.png", 0, 640, Vec2{0, 1});
    AddPicture("GoldBg.png", 454.4f, 320);
    AddButton("BtnClose.png", 738.4f, 448, closeTag);
    AddPicture("xianshu.png", 908.8f, 640, Vec2{0.5f, 1});
    AddPicture("zhizhu.png", 869.04f, 352);
}
