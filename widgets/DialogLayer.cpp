#include "widgets/DialogLayer.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/DesignSize.h"
#include "engine/input/Keys.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "host/JieKou.h"

using namespace engine;

namespace {

// 0 -> 0, 1 -> 1, rising past 1 (by about a tenth) on the way: an arrival with some life in it.
float easeOutBack(float t) {
    constexpr float c1 = 1.70158f, c3 = c1 + 1;
    const float u = t - 1;
    return 1 + c3 * u * u * u + c1 * u * u;
}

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
    if (enteredAt_ < 0) enteredAt_ = director::frameCount();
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
    backdrop->setOpacity(kDimOpacity);
    backdrop->setPosition(kDesignWidth / 2.0f, kDesignHeight / 2.0f);
    addChild(backdrop);
    KeepStill(*backdrop);
    return backdrop;
}

int64_t DialogLayer::TicksSinceEntrance() const {
    return enteredAt_ < 0 ? 0 : director::frameCount() - enteredAt_;
}

float DialogLayer::EntranceScale() const {
    if (!scaleIn_) return 1;
    const int64_t ticks = TicksSinceEntrance();
    if (ticks >= kEntranceTicks) return 1;
    const float t = static_cast<float>(ticks) / kEntranceTicks;
    return kEntranceFrom + (1 - kEntranceFrom) * easeOutBack(t);
}

float DialogLayer::ExitProgress() const {
    if (leftAt_ < 0) return 0;
    // the first frame drawn after leaving is already on its way; the last is not yet empty
    const auto elapsed = static_cast<float>(director::frameCount() - leftAt_);
    return std::clamp(elapsed / (kExitTicks + 1), 0.0f, 1.0f);
}

float DialogLayer::DrawnScale() const {
    const float t = ExitProgress();
    return EntranceScale() * (1 - (1 - kExitTo) * t * t);  // slow to start, then quickly away
}

void DialogLayer::ScaleIn(Vec2 pivot) {
    scaleIn_ = true;
    pivot_ = pivot;
    setDrawScale([this] { return DrawnScale(); }, pivot_);
}

void DialogLayer::KeepStill(Node& part) {
    // the entrance's pivot in the part's own coordinates: scaled back about it, the part stays put
    const Vec2 pivot = part.getNodeToParentTransform().inverse().apply(pivot_);
    part.setDrawScale([this] { return 1 / DrawnScale(); }, pivot);
    // The panel leaves whole, never seen through; what stays still (the dim, the shops' nets and
    // spider, each a picture of its own) fades out instead.
    part.setDrawFade([this] { return 1 - ExitProgress(); });
}

void DialogLayer::onExit() {
    Layer::onExit();
    if (!scaleIn_ || leftAt_ >= 0 || !getParent()) return;
    leftAt_ = director::frameCount();
    director::keepLeaving(self(), getParent()->getNodeToWorldTransform(), kExitTicks);
}

void DialogLayer::PopIn(Node& picture, int delayTicks, float finalScale) {
    const Size size = picture.getContentSize();
    picture.setDrawScale(
        [this, delayTicks, finalScale] {
            const int64_t ticks = TicksSinceEntrance() - delayTicks;
            if (ticks < 0) return 0.0f;
            if (ticks >= kPopTicks) return finalScale;
            return finalScale * easeOutBack(static_cast<float>(ticks) / kPopTicks);
        },
        {size.width / 2, size.height / 2});
}

void DialogLayer::AddShopFrame(int closeTag) {
    ScaleIn();
    AddBackdrop();
    KeepStill(*AddPicture("wang.png", kDesignCentreX, kDesignHeight, Vec2{0.5f, 1}));  // the nets hang from the top edge
    KeepStill(*AddPicture("wang2.png", 0, kDesignHeight, Vec2{0, 1}));
    AddPicture("GoldBg.png", 454.4f, kDesignCentreY);
    AddButton("BtnClose.png", 738.4f, 448, closeTag);
    KeepStill(*AddPicture("xianshu.png", 908.8f, kDesignHeight, Vec2{0.5f, 1}));  // the spider on its thread
    KeepStill(*AddPicture("zhizhu.png", 869.04f, 352));
}
