// What every dialog over the battle has in common: a full-screen layer that swallows every
// touch, an ordered list of sprite buttons hit-tested front to back on touch-began, the press
// pulse (grow to 1.1, back to 1.0, then act), and closing itself.
//
// A dialog derives from DialogLayer, builds its pictures in InitUI() with AddPicture /
// AddButton / AddBackdrop, calls InitTouchInfo() from its init(), and answers its buttons in
// OnButton(tag). The base never answers the battle on its own: a dialog over the battle answers
// through BattleUnder() (dialogs/BattleAnswers.h), then closes itself.
#pragma once

#include <string>
#include <vector>

#include "app/model/Controls.h"
#include "engine/input/Keys.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

class DialogLayer : public engine::Layer {
public:
    // pulseSeconds: length of each half of the press pulse (0.1 for the pause dialog, 0.01 for
    // the others).
    explicit DialogLayer(float pulseSeconds = 0.01f);

    // Registers the dialog's one-by-one touch listener: swallowing, at the dialog's scene-graph
    // priority, touch-began only (TouchBegan below).
    void InitTouchInfo();

    // Entering the scene registers the dialog's key listener: it swallows every key, so nothing
    // under the dialog sees one, and presses the button KeyButton() names.
    void onEnter() override;

    // Touch-began: the first button of btnList (list order, not drawing order) whose bounding
    // box contains the point runs the pulse, unless CanPress(tag) refuses it or a press is
    // already pulsing. Always claims the touch, so nothing under the dialog ever sees it.
    bool TouchBegan(engine::Vec2 location);

    // Presses a button of btnList as a touch on it does: the click, the pulse, then OnButton.
    // False (and nothing happens) when CanPress refuses it or another press is still pulsing.
    bool PressButton(engine::Sprite* button);

    // A key or controller button over the dialog: presses the button KeyButton() names. A
    // dialog with keys of its own (moving a focus, say) overrides it and calls it for the rest.
    virtual bool KeyPressed(const engine::KeyEvent& key);

    // The first button of btnList whose bounding box contains the point, or nullptr.
    engine::Sprite* ButtonAt(engine::Vec2 location) const;

    // Removes the dialog from its parent, then every touch listener registered for it. Safe to
    // call from the dialog's own call-backs, and more than once.
    void Close();

    // Asks the host to load, then to show, a full-screen advertisement.
    static void ShowAdvert();

    bool IsPressing() const { return pressing_; }  // A button's pulse is running
    float PulseSeconds() const { return pulseSeconds_; }

    // The buttons in the order they were added; this is the hit-test order.
    std::vector<engine::Ptr<engine::Sprite>> btnList;

protected:
    // A picture at (x, y) added at z-order z.
    engine::Ptr<engine::Sprite> AddPicture(const std::string& picture, float x, float y, int z = 0);
    // A picture hanging at (x, y) by its anchor (e.g. (0.5, 1) from the top edge).
    engine::Ptr<engine::Sprite> AddPicture(const std::string& picture, float x, float y, engine::Vec2 anchor);
    // A picture added as a button: tagged, then appended to btnList.
    engine::Ptr<engine::Sprite> AddButton(const std::string& picture, float x, float y, int tag);
    // The black backdrop: a blank 1136 x 640 sprite at the centre, colour black, opacity 230.
    engine::Ptr<engine::Sprite> AddBackdrop();
    // The shops' common frame, in drawing order: backdrop, the nets hanging from the top, the
    // panel, its close button (tagged closeTag), the spider's thread and the spider.
    void AddShopFrame(int closeTag);

    // Whether a hit button may press at all (the ammunition shop refuses guns without a
    // limit). A refused button neither pulses nor acts; the touch is still claimed.
    virtual bool CanPress(int tag) { return true; }
    // Whether a press clicks as it begins (a button that switches the sound clicks after it did).
    virtual bool ClickOnPress(int tag) { return true; }
    // The tag of the button that a command presses (Escape: the close button), -1 for none.
    virtual int KeyButton(Command command) const { return -1; }
    // What the button with this tag does; called from the last step of its pulse.
    virtual void OnButton(int tag) = 0;

private:
    float pulseSeconds_;
    bool pressing_ = false;
    engine::Ptr<engine::KeyListener> keyListener_;
};
