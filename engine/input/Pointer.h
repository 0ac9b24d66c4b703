// The one pointer that the mouse and a controller's left stick share: it goes on from wherever
// the other left it. The stick moves it at up to 900 design units a second at full tilt,
// linear in the tilt past a dead zone of 0.2, clamped to the screen; while the stick moved it
// last, it is drawn over the scene. The controller's `a` is a touch at the pointer that
// follows the pointer while held.
#pragma once

#include "engine/base/Geometry.h"

namespace engine::pointer {

enum class Shape { Arrow, Crosshair };

constexpr int kPadTouchId = 9;        // The touch id of the controller's `a`
constexpr float kMaxSpeed = 900.0f;   // Design units a second at full tilt
constexpr float kDeadZone = 0.2f;     // Tilt below which the stick does nothing

Vec2 position();                      // Where the pointer is, design coordinates
void moveTo(Vec2 p);                  // The mouse moved it (clamped to the screen); the drawn pointer hides
void setStick(float x, float y);      // Left stick tilt, each in [-1, 1], y down as controllers report it
void setStickAxis(bool vertical, float value);  // One axis of the left stick
void step();                          // One tick of stick movement; a held `a` touch moves along
void pressPad(bool down);             // The controller's `a`: a touch began or ended at the pointer
bool padHeld();                       // Whether `a` is held
void releaseAll();                    // Forget a held `a` and the stick (controller gone, background)
bool shownOnScreen();                 // Whether the stick moved it last (then it is drawn)
void setShape(Shape shape);           // The pointer's look: the system cursor and the drawn one
Shape shape();
void draw();                          // Draw the pointer over the scene when shown (after the scene)
void reset();                         // Centre, arrow, hidden, nothing held (tests, start)

}  // namespace engine::pointer
