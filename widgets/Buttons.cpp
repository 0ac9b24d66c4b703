/*
 * Turns taps and keys into button presses. A tap finds its entry by bounding box and a key finds
 * its tag through the bindings; both end in press(), which checks that the press is allowed,
 * clicks, tells onPress and then runs the action at once or from the pulse's last step. That last
 * step captures this list, so the list must outlive any pulse still to finish. Where entries share
 * a tag or overlap, the one added first wins.
 */
#include "widgets/Buttons.h"

#include "app/model/UiSound.h"
#include "engine/actions/Action.h"

using namespace engine;

Buttons::Buttons() = default;

Buttons::Buttons(const Style& style) : style_(style) {}

void Buttons::add(const NodePtr& button, int tag) { add(button, tag, style_); }

void Buttons::add(const NodePtr& button, int tag, const Style& style) {
    // A null button is dropped, so the lookups can use each node unchecked.
    if (button) entries_.push_back({button, tag, style, nullptr});
}

const Buttons::Entry* Buttons::entryAt(Vec2 point) const {
    for (const Entry& e : entries_)
        if (e.style.byTouch && e.node->getBoundingBox().containsPoint(point)) return &e;
    return nullptr;
}

Node* Buttons::at(Vec2 point) const {
    const Entry* e = entryAt(point);
    return e ? e->node.get() : nullptr;
}

Node* Buttons::find(int tag) const {
    for (const Entry& e : entries_)
        if (e.tag == tag) return e.node.get();
    return nullptr;
}

Sprite* Buttons::sprite(size_t i) const { return dynamic_cast<Sprite*>(entries_[i].node.get()); }

Buttons::Entry* Buttons::entry(int tag) {
    for (Entry& e : entries_)
        if (e.tag == tag) return &e;
    return nullptr;
}

void Buttons::act(int tag) {
    if (onButton) onButton(tag);
}

bool Buttons::press(int tag) {
    Entry* e = entry(tag);
    // A running one-at-a-time pulse blocks every button in the list, and canPress is not asked
    // then.
    if (!e || pressing_ || (canPress && !canPress(tag))) return false;
    const Style style = e->style;  // the action may change the list
    if (clickOnPress ? clickOnPress(tag) : style.click) uisound::Click();
    if (onPress) onPress(tag);
    if (style.pulseSeconds <= 0) {
        act(tag);
        return true;
    }

    Node* button = e->node.get();
    Ptr<engine::Action> grow = ScaleTo::create(style.pulseSeconds, style.pulseScale);
    // Scaling by 1 changes nothing but takes its time, so with a half of 0.1 s the action still
    // comes after 0.2 s.
    Ptr<engine::Action> back = style.staysGrown ? Ptr<engine::Action>(ScaleBy::create(style.pulseSeconds, 1.0f))
                                        : Ptr<engine::Action>(ScaleTo::create(style.pulseSeconds, 1.0f));
    if (style.act == Style::Act::AtOnce) {
        // The pulse shows the press; a press that comes during it starts it again and acts too.
        if (e->pulse) button->stopAction(e->pulse);
        e->pulse = Sequence::create({grow, back});
        button->runAction(e->pulse);
        act(tag);
        return true;
    }
    if (style.oneAtATime) pressing_ = true;
    button->runAction(Sequence::create({grow, back, CallFunc::create([this, tag, one = style.oneAtATime] {
                                            // Released before the action, so that the action
                                            // itself can press a button.
                                            if (one) pressing_ = false;
                                            act(tag);
                                        })}));
    return true;
}

bool Buttons::pressAt(Vec2 point) {
    const Entry* e = entryAt(point);
    return e && press(e->tag);
}

// The index 0 is only a filler, since the true flag makes tagFor ignore it.
void Buttons::bindKey(Command command, int tag) { keys_.push_back({{command, 0}, true, tag}); }

void Buttons::bindKey(Control control, int tag) { keys_.push_back({control, false, tag}); }

int Buttons::tagFor(Control control) const {
    if (control.command == Command::None) return -1;
    // The first match wins, so a binding for any index hides later ones for the same command.
    for (const Binding& b : keys_)
        if (b.control.command == control.command && (b.anyIndex || b.control.index == control.index)) return b.tag;
    return -1;
}

bool Buttons::pressFor(const KeyEvent& key) {
    const int tag = tagFor(controlFor(key));
    if (tag < 0 || !find(tag)) return false;
    // The result is ignored: a key whose button refuses the press still counts as handled.
    press(tag);
    return true;
}
