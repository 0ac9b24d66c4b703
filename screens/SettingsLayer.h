// The settings overlay over the title: one row a setting of its table (SettingsLayer.cpp), top
// to bottom, each its caption and its control: a volume (0 to 100 in steps of 10, a slider with
// minus and plus buttons) or a switch (a check box); then an exit picture. The panel is as tall
// as its rows. It swallows every touch while shown, like the help and about overlays. Its
// buttons take every press as soon as it comes: the click, the action, and a 0.1 s pulse that
// shows it without holding the next press back.
//
// A slider answers a touch at once: where the touch begins or moves on it sets the nearest step.
// Keyboard and controller handlers drive the same controls through focusNext / focusPrevious
// (which row), adjust (a volume step, or a switch on or off) and activate (the focused switch or
// the exit), and close() presses the exit picture.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/text/Labels.h"
#include "engine/ui/ProgressTimer.h"
#include "widgets/DialogLayer.h"

class SettingsLayer : public DialogLayer {
public:
    // A setting: its caption, its kind of control, and how it reads and changes the option
    // (a volume 0..100, a switch 0 or 1).
    struct Row {
        enum class Kind { Volume, Switch };
        const char* caption;
        Kind kind;
        int (*get)();
        void (*set)(int value);
    };
    static const std::vector<Row>& rows();          // The table, top to bottom
    static int RowIndex(std::string_view caption);  // The row with this caption, -1 none
    static int ExitIndex() { return static_cast<int>(rows().size()); }  // the focus after the last row

    SettingsLayer();
    static engine::Ptr<SettingsLayer> create();  // The overlay, or nullptr
    const char* typeName() const override { return "SettingsLayer"; }
    bool init() override;

    void InitUI();         // The page, a caption and a control a row showing the settings, the exit picture
    void InitTouchInfo();  // Swallowing: sliders follow a touch, every other touch goes to the buttons

    void close();                // As the exit picture: pulse, then the overlay is gone
    void focusNext();            // The next row (after the exit, the first again)
    void focusPrevious();        // The previous row
    void activate();             // Press the focused switch or the exit; nothing on a volume row
    void adjust(int direction);  // +1 / -1: a volume step up or down, a switch on or off
    int focused() const { return focus_; }  // A row's index, or ExitIndex()

    void Refresh();  // Show every control as the settings now stand
    void update(float dt) override;  // Keeps the check boxes as the switches stand, however switched

    // Keyboard and controller: the key table's settings rows (app/model/Controls.cpp) move the
    // focus, change the focused control or activate it; the rest (Escape, b and back close) as
    // over any dialog.
    bool KeyPressed(const engine::KeyEvent& key) override;

    std::function<void()> onSoundSwitched;  // Told after a switch turned over (the title's sound button follows)

    // What a row shows; a volume row fills the slider's parts, a switch row the box.
    struct Control {
        int tag = 0;  // a volume's minus (its plus is tag + 1), a switch's box
        engine::Ptr<engine::TTFLabel> caption;  // drawn by the overlay's captions node, not a child
        engine::Ptr<engine::Sprite> bar;
        engine::Ptr<engine::ProgressTimer> fill;  // percent = the volume
        engine::Ptr<engine::Sprite> knob;
        engine::Ptr<engine::CharMapLabel> value;
        engine::Ptr<engine::Sprite> check;
        int shown = -1;  // what the box shows: 1 on, 0 off, -1 not yet
    };
    std::vector<Control> controls;  // one a row
    engine::Ptr<engine::Sprite> exitBtn;
    engine::Ptr<engine::Sprite> focusFrame;                      // around the focused row
    engine::Ptr<engine::Sprite> focusRing;                       // around the exit when it is focused

protected:
    bool ClickOnPress(int tag) override;
    void OnButton(int tag) override;

private:
    void SliderTouch(int row, engine::Vec2 location);  // Set the volume under the point
    int SliderAt(engine::Vec2 location) const;         // The volume row under the point, -1 none
    void Change(int row, int value);                   // Set a row's option, then show it
    int RowOfTag(int tag) const;                       // The row a button belongs to, -1 the exit
    void ShowFocus();
    void ShowChecks();  // Each box as its switch stands, its picture set only when that changed

    int focus_ = 0;
    int dragging_ = -1;  // the row whose slider follows the touch, -1 none
};
