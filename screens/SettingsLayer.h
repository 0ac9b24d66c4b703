// The settings overlay over the title: music and effects volume (0 to 100 in steps of 10, a
// slider with minus and plus buttons each), the sound switch, fullscreen and frame statistics
// (check boxes), and an exit picture. It swallows every touch while shown, like the help and
// about overlays. Its buttons take every press as soon as it comes: the click, the action, and a
// 0.1 s pulse that shows it without holding the next press back.
//
// A slider answers a touch at once: where the touch begins or moves on it sets the nearest step.
// Keyboard and controller handlers drive the same controls through focusNext / focusPrevious
// (which row), adjust (a volume step, or a check box on or off) and activate (the focused check
// box or the exit), and close() presses the exit picture.
#pragma once

#include <array>
#include <functional>

#include "engine/text/Labels.h"
#include "engine/ui/ProgressTimer.h"
#include "widgets/DialogLayer.h"

class SettingsLayer : public DialogLayer {
public:
    // The rows in focus order, top to bottom, then the exit picture.
    enum Item { kMusic, kEffects, kSound, kFullscreen, kStats, kExit, kItemCount };

    SettingsLayer();
    static engine::Ptr<SettingsLayer> create();  // The overlay, or nullptr
    const char* typeName() const override { return "SettingsLayer"; }
    bool init() override;

    void InitUI();         // The page, the controls showing the current settings, the exit picture
    void InitTouchInfo();  // Swallowing: sliders follow a touch, every other touch goes to the buttons

    void close();                // As the exit picture: pulse, then the overlay is gone
    void focusNext();            // The next row (after the exit, the first again)
    void focusPrevious();        // The previous row
    void activate();             // Press the focused check box or the exit; nothing on a volume row
    void adjust(int direction);  // +1 / -1: a volume step up or down, a check box on or off
    Item focused() const { return focus_; }

    void Refresh();  // Show every control as the settings now stand
    void update(float dt) override;  // Keeps the check boxes as the switches stand, however switched

    // Keyboard and controller: Up/Down (Tab, the d-pad) move the focus, Left/Right change the
    // focused control, Return or Space activates it; Escape and the controller's b and back close.
    bool KeyPressed(const engine::KeyEvent& key) override;

    std::function<void()> onSoundSwitched;  // Told after the sound switch turned over

    struct Slider {
        engine::Ptr<engine::Sprite> bar;
        engine::Ptr<engine::ProgressTimer> fill;  // percent = the volume
        engine::Ptr<engine::Sprite> knob;
        engine::Ptr<engine::CharMapLabel> value;
    };
    std::array<Slider, 2> sliders;                               // music, effects
    std::array<engine::Ptr<engine::Sprite>, 3> checks;           // sound, fullscreen, statistics
    std::array<int, 3> checksShown{-1, -1, -1};                  // what each box shows: 1 on, 0 off, -1 not yet
    engine::Ptr<engine::Sprite> exitBtn;
    engine::Ptr<engine::Sprite> focusFrame;                      // around the focused row
    engine::Ptr<engine::Sprite> focusRing;                       // around the exit when it is focused

protected:
    bool ClickOnPress(int tag) override;
    void OnButton(int tag) override;

private:
    void SliderTouch(int slider, engine::Vec2 location);  // Set the volume under the point
    int SliderAt(engine::Vec2 location) const;            // 0 music, 1 effects, -1 none
    void SetVolume(int slider, int volume);
    int Volume(int slider) const;
    bool CheckState(int check) const;
    void ShowFocus();
    void ShowChecks();  // Each box as its switch stands, its picture set only when that changed

    Item focus_ = kMusic;
    int dragging_ = -1;  // the slider that follows the touch, -1 none
};
