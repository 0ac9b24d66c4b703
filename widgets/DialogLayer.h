// What every dialog and overlay has in common, over the battle or over a screen: a full-screen
// layer that swallows every touch and every key, its buttons in one Buttons list (tested front
// to back in list order on touch-began, each press clicking and pulsing - grow to 1.1, back to
// 1.0 - then acting), the keys that press them, and closing itself.
//
// A dialog derives from DialogLayer, builds its pictures in InitUI() with AddPicture /
// AddButton / AddBackdrop, binds its keys with btnList.bindKey, calls InitTouchInfo() from its
// init(), and answers its buttons in OnButton(tag). The base never answers the battle: a dialog
// over the battle does so through BattleUnder() (dialogs/BattleAnswers.h), then closes itself.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/DesignSize.h"
#include "engine/input/Keys.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "widgets/Buttons.h"

class DialogLayer : public engine::Layer {
public:
    // pulseSeconds: each half of the press pulse (0.1 for the pause dialog and the overlays,
    // 0.01 for the others). The action comes in the pulse's last call-back, one press at a time.
    explicit DialogLayer(float pulseSeconds = 0.01f);
    // A dialog whose buttons press as the style says (the settings overlay acts at once).
    explicit DialogLayer(const Buttons::Style& style);

    // Registers the dialog's one-by-one touch listener: swallowing, at the dialog's scene-graph
    // priority, touch-began only (TouchBegan below).
    void InitTouchInfo();

    // Entering the scene registers the dialog's key listener: it swallows every key, so nothing
    // under the dialog sees one, and presses the button the key is bound to.
    void onEnter() override;
    // Leaving the scene: a dialog that scales in leaves its picture behind (ScaleIn below).
    void onExit() override;
    // How far that picture has gone, 0 (the dialog still in the scene) to 1 (gone).
    float ExitProgress() const;
    static constexpr int kExitTicks = 8;
    static constexpr float kExitTo = 0;  // the scale it shrinks towards (reached as it is gone)

    // Touch-began: presses the first button of btnList (list order, not drawing order) whose
    // bounding box contains the point. Always claims the touch, so nothing under the dialog sees it.
    bool TouchBegan(engine::Vec2 location);

    // A key or controller button over the dialog: presses the button it is bound to. A dialog
    // with keys of its own (moving a focus, say) overrides it and calls it for the rest.
    virtual bool KeyPressed(const engine::KeyEvent& key);

    // The first button of btnList whose bounding box contains the point, or nullptr.
    engine::Node* ButtonAt(engine::Vec2 location) const;

    // Removes the dialog from its parent, then every touch and key listener registered for it.
    // Safe to call from the dialog's own call-backs, and more than once.
    void Close();

    // Asks the host to load, then to show, a full-screen advertisement.
    static void ShowAdvert();

    float PulseSeconds() const { return pulseSeconds_; }

    // The buttons in the order they were added; this is the hit-test order.
    Buttons btnList;

protected:
    // A picture at (x, y) added at z-order z.
    engine::Ptr<engine::Sprite> AddPicture(const std::string& picture, float x, float y, int z = 0);
    // A picture hanging at (x, y) by its anchor (e.g. (0.5, 1) from the top edge).
    engine::Ptr<engine::Sprite> AddPicture(const std::string& picture, float x, float y, engine::Vec2 anchor);
    // A picture added as a button: tagged, then appended to btnList.
    engine::Ptr<engine::Sprite> AddButton(const std::string& picture, float x, float y, int tag);
    // The dim behind every modal: a blank sprite of the design size at the centre, colour black,
    // at kDimOpacity. It stays still while the dialog scales in.
    engine::Ptr<engine::Sprite> AddBackdrop();
    static constexpr uint8_t kDimOpacity = 160;  // 63 % black: the screen under it still shows

    // The dialog arrives: from entering the scene it is drawn scaled in from kEntranceFrom about
    // the screen's centre over kEntranceTicks, with a small overshoot, while the parts kept
    // still (the backdrop, a dim of its own) stay as they are. Drawn only: every node's scale,
    // box and hit test is the final one from the first tick, so a tap lands as it always did.
    // pivot: the point it grows from (a board hanging from the top edge grows from there).
    // And it leaves: the tick it leaves the scene (Close, or the scene replaced under it) it is
    // out of the tree as before, and what stays is a picture only (director::keepLeaving),
    // drawn for kExitTicks frames shrinking away about the same pivot, slowly at first, then
    // quickly, at full opacity (a panel fading piece by piece would show the battle through
    // it), while the parts kept still (the dim) fade out.
    void ScaleIn(engine::Vec2 pivot = {engine::kDesignCentreX, engine::kDesignCentreY});
    void KeepStill(engine::Node& part);
    // A picture that pops in, one after another: hidden until delayTicks after the entrance
    // began, then grown from nothing past finalScale and back in kPopTicks; drawn at finalScale
    // from then on (its own scale, box and what the driver reports are unchanged).
    void PopIn(engine::Node& picture, int delayTicks, float finalScale = 1.0f);
    float EntranceScale() const;  // the scale the dialog is drawn at now (1 once it has arrived)
    static constexpr int kEntranceTicks = 12;
    static constexpr float kEntranceFrom = 0.6f;
    static constexpr int kPopTicks = 10;

    // The shops' common frame, in drawing order: backdrop, the nets hanging from the top, the
    // panel, its close button (tagged closeTag), the spider's thread and the spider.
    void AddShopFrame(int closeTag);

    // Whether a hit button may press at all (the ammunition shop refuses guns without a
    // limit). A refused button neither pulses nor acts; the touch is still claimed.
    virtual bool CanPress(int tag) { return true; }
    // Whether a press clicks as it begins (a button that switches the sound clicks after it did).
    virtual bool ClickOnPress(int tag) { return true; }
    // What the button with this tag does; called from the last step of its pulse.
    virtual void OnButton(int tag) = 0;

private:
    int64_t TicksSinceEntrance() const;
    float DrawnScale() const;  // the entrance's and the exit's scale together

    float pulseSeconds_;
    bool scaleIn_ = false;
    engine::Vec2 pivot_{engine::kDesignCentreX, engine::kDesignCentreY};
    int64_t enteredAt_ = -1;  // the frame count when the dialog entered the scene
    int64_t leftAt_ = -1;     // ... and when it left it
    engine::Ptr<engine::KeyListener> keyListener_;
};
