// The game's one button model. The title, the level map, every dialog and overlay and the
// battle's display keep their buttons in a Buttons list: each a picture (or one of the engine's
// button widgets) known by its tag, in the order they were added, which is the order in which a
// touch tests them. Every press goes through press(tag), whether a tap on the button or the key
// that stands for it made it: the click, the pulse (grow, then back), and the action.
//
// How a press goes is the list's Style, or a button's own:
//   the display's buttons      no pulse: click, then the action at once
//   the dialogs' buttons       pulse of 0.01 s or 0.1 s a half, the action in its last call-back,
//                              one press at a time (a second tap would act twice)
//   the settings' buttons      the action at once, the pulse only shows it; every press counts
//   the engine's widgets       they take their own touches and sound their own click
//
// Keys and controller buttons reach a button through the one key table (app/model/Controls.h):
// bindKey maps a command to a tag, and pressFor presses the button the key stands for.
#pragma once

#include <functional>
#include <vector>

#include "app/model/Controls.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class Buttons {
public:
    struct Style {
        enum class Act { AtPulseEnd, AtOnce };
        float pulseSeconds = 0;    // each half of the pulse; 0: no pulse, the action at once
        float pulseScale = 1.1f;   // the size the first half grows to
        Act act = Act::AtPulseEnd; // when the action comes, if there is a pulse
        bool oneAtATime = false;   // refuse every press while a pulse with its action to come runs
        bool click = true;         // the interface click as the press begins
        bool staysGrown = false;   // the second half keeps the grown size instead of going back
        bool byTouch = true;       // a touch on the list tests it (a widget takes its own touches)
    };
    using Handler = std::function<void(int tag)>;

    Buttons();                     // Buttons that press as the default Style says
    explicit Buttons(const Style& style);

    // List a button last under a tag (the node's own tag, which the tree shows, is the caller's).
    void add(const engine::NodePtr& button, int tag);
    void add(const engine::NodePtr& button, int tag, const Style& style);  // With a style of its own

    engine::Node* at(engine::Vec2 point) const;  // The first by-touch button whose box contains the point
    engine::Node* find(int tag) const;           // The button with a tag, or nullptr
    bool press(int tag);                         // Click, pulse, action; false when nothing pressed
    bool pressAt(engine::Vec2 point);            // Press the button at a point, if there is one

    void bindKey(Command command, int tag);      // A command (any index) presses a tag
    void bindKey(Control control, int tag);      // A command with its index (gun 3, skill 2) presses a tag
    bool pressFor(const engine::KeyEvent& key);  // Press the button a key stands for; false when it stands for none

    size_t size() const { return entries_.size(); }
    const engine::NodePtr& operator[](size_t i) const { return entries_[i].node; }
    engine::Sprite* sprite(size_t i) const;      // The i-th button as a picture, nullptr for a widget

    std::function<bool(int tag)> canPress;      // Whether a button may press at all (refused: no pulse, no action)
    std::function<bool(int tag)> clickOnPress;  // Whether a press clicks as it begins (default: its style's click)
    Handler onPress;                            // As the press begins, before the pulse (optional)
    Handler onButton;                           // The action, at once or at the pulse's end

private:
    struct Entry {
        engine::NodePtr node;
        int tag;
        Style style;
        engine::Ptr<engine::Action> pulse;  // the pulse running now, if any (an act-at-once press)
    };
    struct Binding {
        Control control;
        bool anyIndex;
        int tag;
    };
    Entry* entry(int tag);
    int tagFor(Control control) const;  // The tag a command presses, -1 for none
    const Entry* entryAt(engine::Vec2 point) const;
    void act(int tag);

    Style style_;
    std::vector<Entry> entries_;
    std::vector<Binding> keys_;
    bool pressing_ = false;
};
