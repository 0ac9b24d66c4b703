#include "engine/ui/Button.h"

#include "engine/platform/Graphics.h"
#include "engine/scene/Sprite.h"

namespace engine::ui {
namespace {
std::function<void()>& pressSoundPlayer() {
    static std::function<void()> play;
    return play;
}
}  // namespace

void Button::setPressSound(std::function<void()> play) { pressSoundPlayer() = std::move(play); }

Button::Button() { setAnchorPoint({0.5f, 0.5f}); }

Ptr<Button> Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    return createNode<Button>(normal, pressed, disabled);
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
    return true;
}

void Button::loadTextureNormal(const std::string& file) {
    normalName_ = file;
    normal_ = file.empty() ? nullptr : textures::get(file);
    setContentSize(normal_ ? normal_->size() : Size{});
}

void Button::loadTexturePressed(const std::string& file) {
    pressedTex_ = file.empty() ? nullptr : textures::get(file);
}

void Button::loadTextureDisabled(const std::string& file) {
    disabled_ = file.empty() ? nullptr : textures::get(file);
}

bool Button::shownOnScreen() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool Button::hitTest(Vec2 world) const {
    Vec2 p = convertToNodeSpace(world);
    Size s = getContentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
}

void Button::report(TouchEventType type) {
    if (!callback_) return;
    NodePtr keep = self();  // the call-back may remove this button or replace the scene
    Callback cb = callback_;
    cb(this, type);
}

void Button::onEnter() {
    Node::onEnter();
    if (listener_) return;
    listener_ = TouchListener::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](const Touch& t) {
        if (!enabled_ || !shownOnScreen() || !hitTest(t.location)) return false;
        pressed_ = true;
        report(TouchEventType::BEGAN);
        return true;
    };
    listener_->onTouchMoved = [this](const Touch& t) {
        pressed_ = hitTest(t.location);
        report(TouchEventType::MOVED);
    };
    listener_->onTouchEnded = [this](const Touch& t) {
        bool inside = hitTest(t.location);
        pressed_ = false;
        NodePtr keep = self();
        report(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
        if (inside && pressSound_ && pressSoundPlayer()) pressSoundPlayer()();
    };
    listener_->onTouchCancelled = [this](const Touch&) {
        pressed_ = false;
        report(TouchEventType::CANCELED);
    };
    touch::addListener(listener_, this);
}

void Button::draw(const Affine& world) {
    Ptr<TextureAsset> shown = normal_;
    bool darken = false;
    if (!enabled_ && disabled_) {
        shown = disabled_;
    } else if (pressed_) {
        if (pressedTex_) shown = pressedTex_;
        else darken = true;  // no pressed picture: dim the normal one while held
    }
    if (!shown) return;
    Size cs = getContentSize();
    Color3B c = getColor();
    Color4B color{c.r, c.g, c.b, getOpacity()};
    if (darken) {
        color.r = static_cast<uint8_t>(color.r * 3 / 4);
        color.g = static_cast<uint8_t>(color.g * 3 / 4);
        color.b = static_cast<uint8_t>(color.b * 3 / 4);
    }
    Size ts = shown->size();
    drawTexturedRect(shown->texture(), {0, 0, ts.width, ts.height}, world, {0, 0, cs.width, cs.height}, color);
}

}  // namespace engine::ui
