/*
 * Mouse moves and stick ticks write one shared pointer state, and a held pad button becomes
 * touches at that position. The stick setters only store a tilt; step() turns it into movement
 * once a tick, and draw() paints the result. The shown flag changes only together with the system
 * cursor's visibility, so one cursor replaces the other.
 */
#include "engine/input/Pointer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/DesignSize.h"
#include "engine/input/Touch.h"
#include "engine/platform/Graphics.h"
#include "engine/platform/Platform.h"

namespace engine::pointer {
namespace {

constexpr float kW = kDesignWidth, kH = kDesignHeight;

struct State {
    Vec2 at{kW / 2, kH / 2};
    float stickX = 0, stickY = 0;
    bool padDown = false;
    bool shown = false;
    Shape shape = Shape::Arrow;
};

State& st() {
    static State s;
    return s;
}

Vec2 clampToScreen(Vec2 p) {
    // std::clamp would let a NaN through, so non-finite coordinates become the screen's middle
    // first.
    if (!std::isfinite(p.x)) p.x = kW / 2;
    if (!std::isfinite(p.y)) p.y = kH / 2;
    return {std::clamp(p.x, 0.0f, kW), std::clamp(p.y, 0.0f, kH)};
}

float clampTilt(float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; }

void solid(float cx, float cy, float w, float h, Color4B c, float angle = 0) {
    SpriteQuad q;
    q.angle = angle;
    q.cx = cx;
    q.cy = cy;
    q.w = w;
    q.h = h;
    q.color = c;
    gfx::drawQuad(q);
}

}  // namespace

Vec2 position() { return st().at; }

void moveTo(Vec2 p) {
    State& s = st();
    s.at = clampToScreen(p);
    if (s.shown) {
        s.shown = false;
        platform::showSystemCursor(true);
    }
}

void setStick(float x, float y) {
    st().stickX = clampTilt(x);
    st().stickY = clampTilt(y);
}

void setStickAxis(bool vertical, float value) {
    (vertical ? st().stickY : st().stickX) = clampTilt(value);
}

void step() {
    State& s = st();
    // A full diagonal (1, 1) has length 1.41; the cap keeps it no faster than a straight push.
    float tilt = std::min(1.0f, std::hypot(s.stickX, s.stickY));
    if (tilt <= kDeadZone) return;
    // Speed rises from 0 at the dead zone's edge: tilt 0.6 gives 900 * 0.4 / 0.8 = 450 units a
    // second, 7.5 a tick.
    float speed = kMaxSpeed * (tilt - kDeadZone) / (1.0f - kDeadZone);
    float len = std::hypot(s.stickX, s.stickY);
    // Dividing by the uncapped length leaves pure direction; y is negated because the stick
    // reports down as positive.
    Vec2 d{s.stickX / len * speed / 60.0f, -s.stickY / len * speed / 60.0f};
    Vec2 next = clampToScreen(s.at + d);
    // Done before the edge test, so pushing against an edge still brings up the drawn pointer.
    if (!s.shown) {
        s.shown = true;
        platform::showSystemCursor(false);
    }
    if (next.x == s.at.x && next.y == s.at.y) return;  // pressed against an edge
    s.at = next;
    if (s.padDown) touch::deliver(TouchPhase::Moved, kPadTouchId, s.at);
}

void pressPad(bool down) {
    State& s = st();
    // A repeated press or release sends no second touch.
    if (down == s.padDown) return;
    s.padDown = down;
    touch::deliver(down ? TouchPhase::Began : TouchPhase::Ended, kPadTouchId, s.at);
}

bool padHeld() { return st().padDown; }

void releaseAll() {
    State& s = st();
    if (s.padDown) touch::deliver(TouchPhase::Cancelled, kPadTouchId, s.at);
    s.padDown = false;
    s.stickX = s.stickY = 0;
}

bool shownOnScreen() { return st().shown; }

void setShape(Shape shape) {
    if (st().shape == shape) return;
    st().shape = shape;
    platform::setCrosshairCursor(shape == Shape::Crosshair);
}

Shape shape() { return st().shape; }

void draw() {
    const State& s = st();
    if (!s.shown) return;
    const Color4B dark{0, 0, 0, 200}, light{255, 255, 255, 255};
    const float x = s.at.x, y = s.at.y;
    if (s.shape == Shape::Crosshair) {
        // Dark bars go first and reach 2 units further on each side, leaving an outline.
        solid(x, y, 34, 6, dark);
        solid(x, y, 6, 34, dark);
        solid(x, y, 30, 2, light);
        solid(x, y, 2, 30, light);
    } else {
        // A diamond with an outline and a dark centre where a touch would land.
        solid(x, y, 26, 26, dark, 45);
        solid(x, y, 20, 20, light, 45);
        solid(x, y, 6, 6, dark, 45);
    }
}

void reset() {
    State& s = st();
    // Sends no touch, unlike releaseAll(), which cancels a held one.
    s = State{};
    platform::showSystemCursor(true);
    platform::setCrosshairCursor(false);
}

}  // namespace engine::pointer
