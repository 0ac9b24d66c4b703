#include "dialogs/DialogLayer.h"

#include "app/model/UiSound.h"
#include "engine/actions/Action.h"
#include "engine/input/Keys.h"
#include "engine/input/Touch.h"
#include "host/JieKou.h"

using namespace engine;

namespace {
constexpr float kPulseScale = 1.1f;
}

DialogLayer::DialogLayer(float pulseSeconds) : pulseSeconds_(pulseSeconds) {}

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

bool DialogLayer::KeyPressed(const KeyEvent& key) {
    const int tag = KeyButton(controlFor(key).command);
    if (tag < 0) return false;
    for (const auto& button : btnList) {
        if (button->getTag() != tag) continue;
        PressButton(button.get());
        return true;
    }
    return false;
}

Sprite* DialogLayer::ButtonAt(Vec2 location) const {
    // The buttons are children of the dialog: test in its coordinates (the same as the design
    // coordinates while the dialog sits at the origin, as every dialog does).
    Vec2 local = convertToNodeSpace(location);
    for (const auto& button : btnList)
        if (button->getBoundingBox().containsPoint(local)) return button.get();
    return nullptr;
}

bool DialogLayer::TouchBegan(Vec2 location) {
    if (Sprite* button = ButtonAt(location)) PressButton(button);
    return true;
}

bool DialogLayer::PressButton(Sprite* button) {
    // One press at a time: a second tap during the pulse would act twice (twice the goods of a
    // shop, two new battles), so it is swallowed and does nothing.
    if (!button || pressing_ || !CanPress(button->getTag())) return false;
    pressing_ = true;
    if (ClickOnPress(button->getTag())) uisound::Click();
    int tag = button->getTag();
    button->runAction(Sequence::create({ScaleTo::create(pulseSeconds_, kPulseScale),
                                        ScaleTo::create(pulseSeconds_, 1.0f), CallFunc::create([this, tag] {
                                            pressing_ = false;
                                            OnButton(tag);
                                        })}));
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
    btnList.push_back(button);
    return button;
}

Ptr<Sprite> DialogLayer::AddBackdrop() {
    auto backdrop = Sprite::create();
    backdrop->setTextureRect({0, 0, 1136, 640});
    backdrop->setColor({0, 0, 0});
    backdrop->setOpacity(230);
    backdrop->setPosition(568, 320);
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
