// Every input of a player as one kind of event: touches, keys, the pointer, controller buttons
// and axes. The window queues them for the start of the next tick; the scripted driver
// delivers them at once. Both go through deliver(), which an observer (the recorder) watches.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/input/Keys.h"
#include "engine/platform/Platform.h"

namespace engine::input {

enum class Kind { Touch, Key, Pointer, PadButton, PadAxis };

struct Event {
    Kind kind = Kind::Touch;
    TouchPhase phase = TouchPhase::Began;  // Touch
    int touchId = 0;                       // Touch
    Vec2 at;                               // Touch, Pointer
    KeyEvent key;                          // Key; PadButton uses key.name and key.down
    std::string axis;                      // PadAxis: "leftx", "lefty", ...
    float value = 0;                       // PadAxis, in [-1, 1]
};

Event touchEvent(TouchPhase phase, int id, Vec2 at);    // A touch phase
Event keyEvent(KeySource source, const std::string& name, bool down, bool alt = false);  // A key phase
Event pointerEvent(Vec2 at);                            // The mouse moved without a press
Event padButtonEvent(const std::string& button, bool down);  // A controller button phase
Event padAxisEvent(const std::string& axis, float value);    // A controller axis held at a value

void enqueue(const Event& e);                           // Keep it for the start of the next tick
void deliverQueued();                                   // At the start of a tick: deliverKept(), then the stick's step
void deliverKept();                                     // Deliver what was kept now, in order
void deliver(const Event& e);                           // Act on it now
void clearQueue();                                      // Drop what was kept (shutdown, tests)
void setObserver(std::function<void(const Event&)> observer);  // Told of every event as it is delivered

std::string scriptLine(const Event& e);                 // The driver command for an event ("" when none)
std::string formatCoordinate(float v);                  // Shortest text that reads back as the same float

}  // namespace engine::input
