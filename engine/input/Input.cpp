/*
 * Builds input events, holds those that wait for a tick, and routes each to the touch, key or
 * pointer code. Queued and immediate events both end in deliver(), where the observer comes first.
 * scriptLine() goes the other way and writes an event as a driver command, with numbers that read
 * back exactly.
 */
#include "engine/input/Input.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/input/Pointer.h"
#include "engine/input/Touch.h"

namespace engine::input {
namespace {

std::vector<Event> gQueue;
std::function<void(const Event&)> gObserver;

}  // namespace

// Like the other builders, sets only the fields its kind uses and leaves the rest at their
// defaults.
Event touchEvent(TouchPhase phase, int id, Vec2 at) {
    Event e;
    e.kind = Kind::Touch;
    e.phase = phase;
    e.touchId = id;
    e.at = at;
    return e;
}

Event keyEvent(KeySource source, const std::string& name, bool down, bool alt) {
    Event e;
    e.kind = Kind::Key;
    e.key = KeyEvent{source, name, down, alt};
    return e;
}

Event pointerEvent(Vec2 at) {
    Event e;
    e.kind = Kind::Pointer;
    e.at = at;
    return e;
}

Event padButtonEvent(const std::string& button, bool down) {
    Event e;
    e.kind = Kind::PadButton;
    e.key = KeyEvent{KeySource::Controller, button, down, false};
    return e;
}

Event padAxisEvent(const std::string& axis, float value) {
    Event e;
    e.kind = Kind::PadAxis;
    e.axis = axis;
    e.value = value;
    return e;
}

void enqueue(const Event& e) { gQueue.push_back(e); }

void deliverQueued() {
    // Queued axis events set the tilt before the step reads it, so a stick change takes effect in
    // the same tick.
    deliverKept();
    pointer::step();
}

void deliverKept() {
    std::vector<Event> batch;
    // The swap empties the queue before the first handler runs. An event queued by a handler waits
    // for the next delivery and cannot disturb the loop.
    batch.swap(gQueue);
    for (const Event& e : batch) deliver(e);
}

void deliver(const Event& e) {
    // Told before the event acts, so the observer sees it ahead of any event its handlers deliver
    // in turn.
    if (gObserver) gObserver(e);
    switch (e.kind) {
    case Kind::Touch:
        touch::deliver(e.phase, e.touchId, e.at);
        break;
    case Kind::Key:
        keys::deliver(e.key);
        break;
    case Kind::Pointer:
        pointer::moveTo(e.at);
        break;
    case Kind::PadButton:
        // `a` is a touch at the pointer; every other button is a key of the controller.
        if (e.key.name == "a") pointer::pressPad(e.key.down);
        else keys::deliver(e.key);
        break;
    case Kind::PadAxis:
        // Other axes move nothing, though the observer has already been told of them.
        if (e.axis == "leftx") pointer::setStickAxis(false, e.value);
        else if (e.axis == "lefty") pointer::setStickAxis(true, e.value);
        break;
    }
}

void clearQueue() { gQueue.clear(); }

void setObserver(std::function<void(const Event&)> observer) { gObserver = std::move(observer); }

std::string formatCoordinate(float v) {
    char buf[64];
    // Stops at the first precision that survives a round trip: for 0.1f, "0" fails and "0.1" is
    // returned. The buffer holds even the largest float, with 39 digits before the point and nine
    // after it. A NaN equals nothing and falls through to the last format.
    for (int decimals = 0; decimals <= 9; ++decimals) {
        std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) return buf;
    }
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));  // tiny magnitudes
    return buf;
}

// The touch id and the key source are not part of the text. Pressing F with Alt gives "keydown
// Alt+F", while "Left Shift" gives "" because of its space.
std::string scriptLine(const Event& e) {
    auto xy = [&] { return formatCoordinate(e.at.x) + " " + formatCoordinate(e.at.y); };
    switch (e.kind) {
    case Kind::Touch:
        switch (e.phase) {
        case TouchPhase::Began: return "down " + xy();
        case TouchPhase::Moved: return "move " + xy();
        case TouchPhase::Ended: return "up " + xy();
        case TouchPhase::Cancelled: return "";  // only the background cancels, and it is recorded itself
        }
        return "";
    case Kind::Key: {
        std::string name = e.key.name;
        if (e.key.alt) name = "Alt+" + name;
        if (name.find(' ') != std::string::npos) return "";  // not expressible as one word
        return std::string(e.key.down ? "keydown " : "keyup ") + name;
    }
    case Kind::Pointer:
        return "pointer " + xy();
    case Kind::PadButton:
        return std::string(e.key.down ? "paddown " : "padup ") + e.key.name;
    case Kind::PadAxis:
        return "padaxis " + e.axis + " " + formatCoordinate(e.value);
    }
    return "";
}

}  // namespace engine::input
