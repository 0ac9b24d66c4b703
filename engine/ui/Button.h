// A button widget: normal, pressed and disabled pictures and a call-back that reports the
// touch phases. It acts as a swallowing touch listener of its own: a touch that begins inside
// it reports began, its moves report moved, and its end reports ended when it lifts inside
// the button, cancelled when outside. A press that ends inside sounds the application's press
// sound after the call-back has run (so a call-back that switches sound off is not heard).
#pragma once

#include <functional>
#include <string>

#include "engine/assets/TextureCache.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace engine::ui {

enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };

class Button : public Node {
public:
    using Callback = std::function<void(Node* sender, TouchEventType type)>;

    Button();
    static Ptr<Button> create(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "");   // A button from picture files
    const char* typeName() const override { return "Button"; }
    using Node::init;  // the plain form stays callable beside this one
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled);
    void loadTextureNormal(const std::string& file);                 // Change the normal picture
    void loadTexturePressed(const std::string& file);                // Change the pressed picture
    void loadTextureDisabled(const std::string& file);               // Change the disabled picture
    const std::string& normalPicture() const { return normalName_; }
    void addTouchEventListener(Callback callback) { callback_ = std::move(callback); }  // Report touches
    void setEnabled(bool enabled) { enabled_ = enabled; }            // A disabled button ignores touches
    bool hitTest(Vec2 world) const;                                  // Whether a design point is on it
    void setPressSoundEnabled(bool on) { pressSound_ = on; }         // Off: this button's presses are silent
    static void setPressSound(std::function<void()> play);          // What every press sounds (empty: nothing)

    void onEnter() override;
    void draw(const Affine& world) override;

private:
    void report(TouchEventType type);
    bool shownOnScreen() const;

    Ptr<TextureAsset> normal_, pressedTex_, disabled_;
    std::string normalName_;
    Callback callback_;
    Ptr<TouchListener> listener_;
    bool enabled_ = true;
    bool pressed_ = false;
    bool pressSound_ = true;
};

}  // namespace engine::ui
