// The shared pointer: the stick's speed (linear past the dead zone, 900 units a second at full
// tilt), clamping to the screen, the mouse taking over, and the controller's `a` as a touch that
// follows the pointer; the recorder's lines for every kind of input.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/input/Input.h"
#include "engine/input/Pointer.h"
#include "engine/input/Touch.h"

using namespace engine;

namespace {

class PointerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        pointer::reset();
    }
    void TearDown() override {
        pointer::reset();
        EngineTest::TearDown();
    }
    static void steps(int n) {
        for (int i = 0; i < n; ++i) pointer::step();
    }
};

}  // namespace

TEST_F(PointerTest, TheStickMovesLinearlyInItsTiltPastTheDeadZone) {
    struct Case {
        float x, y;          // tilt
        float dx, dy;        // speed, design units a second, y up
    } cases[] = {
        {0, 0, 0, 0},
        {0.2f, 0, 0, 0},            // the edge of the dead zone
        {0.1f, -0.15f, 0, 0},       // inside it, both axes
        {1, 0, 900, 0},             // full tilt
        {-0.6f, 0, -450, 0},        // half way between dead zone and full tilt: half speed
        {0, 1, 0, -900},            // a controller's y points down
        {0, -0.4f, 0, 225},         // a quarter of the way
        {0.6f, 0.8f, 540, -720},    // full tilt on a diagonal: 900 along it
        {1, 1, 636.4f, -636.4f},    // beyond full tilt on a diagonal: still 900
    };
    for (const Case& c : cases) {
        pointer::reset();
        pointer::moveTo({568, 320});
        pointer::setStick(c.x, c.y);
        steps(20);  // a third of a second, clear of the screen's edges
        Vec2 p = pointer::position();
        EXPECT_NEAR(p.x - 568, c.dx / 3, 0.2f) << c.x << "," << c.y;
        EXPECT_NEAR(p.y - 320, c.dy / 3, 0.2f) << c.x << "," << c.y;
        EXPECT_EQ(pointer::shownOnScreen(), c.dx != 0 || c.dy != 0) << c.x << "," << c.y;
    }
}

TEST_F(PointerTest, ItStaysOnTheScreenAndTheMouseTakesItOverFromWhereverItIs) {
    pointer::setStick(-1, 1);
    steps(200);
    EXPECT_EQ(pointer::position(), (Vec2{0, 0}));
    pointer::setStick(0, 0);
    pointer::moveTo({2000, -50});  // the mouse, clamped too; the drawn pointer hides
    EXPECT_EQ(pointer::position(), (Vec2{1136, 0}));
    EXPECT_FALSE(pointer::shownOnScreen());
    pointer::setStickAxis(true, -1);  // and the stick goes on from there
    steps(10);
    EXPECT_EQ(pointer::position(), (Vec2{1136, 150}));
    pointer::setStick(NAN, 5);  // nonsense tilts are clamped or rest
    EXPECT_EQ(pointer::position(), (Vec2{1136, 150}));
}

TEST_F(PointerTest, TheControllersAIsATouchAtThePointerThatFollowsIt) {
    auto scene = runScene();
    std::vector<std::string> seen;
    auto l = TouchListener::create();
    auto at = [&](const char* phase, const Touch& t) {
        seen.push_back(std::string(phase) + " " + std::to_string(t.id) + " " + std::to_string(int(t.location.x)) + " " +
                       std::to_string(int(t.location.y)));
    };
    l->onTouchBegan = [&](const Touch& t) {
        at("began", t);
        return true;
    };
    l->onTouchMoved = [&](const Touch& t) { at("moved", t); };
    l->onTouchEnded = [&](const Touch& t) { at("ended", t); };
    l->onTouchCancelled = [&](const Touch& t) { at("cancelled", t); };
    touch::addListener(l, scene.get());

    pointer::moveTo({100, 100});
    pointer::pressPad(true);
    pointer::pressPad(true);  // no second touch while held
    pointer::setStick(1, 0);
    steps(2);
    pointer::setStick(0, 0);
    steps(1);  // resting: no move
    pointer::pressPad(false);
    pointer::moveTo({50, 60});
    pointer::pressPad(true);
    pointer::releaseAll();  // the controller went away while held
    const std::string id = std::to_string(pointer::kPadTouchId);
    EXPECT_EQ(seen, (std::vector<std::string>{"began " + id + " 100 100", "moved " + id + " 115 100",
                                              "moved " + id + " 130 100", "ended " + id + " 130 100",
                                              "began " + id + " 50 60", "cancelled " + id + " 50 60"}));
    EXPECT_FALSE(pointer::padHeld());
}

TEST(InputScript, EveryInputHasTheDriverLineThatReplaysIt) {
    using namespace input;
    struct Case {
        Event event;
        const char* line;
    } cases[] = {
        {touchEvent(TouchPhase::Began, 0, {568, 96}), "down 568 96"},
        {touchEvent(TouchPhase::Moved, 0, {113.6f, 480.25f}), "move 113.6 480.25"},
        {touchEvent(TouchPhase::Ended, 0, {0.1f, 639.9f}), "up 0.1 639.9"},
        {touchEvent(TouchPhase::Cancelled, 0, {1, 1}), ""},
        {keyEvent(KeySource::Keyboard, "Escape", true), "keydown Escape"},
        {keyEvent(KeySource::Keyboard, "Return", true, true), "keydown Alt+Return"},
        {keyEvent(KeySource::Keyboard, "Left Shift", true), ""},
        {keyEvent(KeySource::Wheel, "WheelUp", false), "keyup WheelUp"},
        {pointerEvent({1136, 0}), "pointer 1136 0"},
        {padButtonEvent("leftshoulder", true), "paddown leftshoulder"},
        {padButtonEvent("a", false), "padup a"},
        {padAxisEvent("leftx", -0.50390625f), "padaxis leftx -0.50390625"},
    };
    for (const Case& c : cases) EXPECT_EQ(scriptLine(c.event), c.line);
}

TEST(InputScript, CoordinatesAreWrittenShortAndReadBackAsTheSameFloat) {
    for (float v : {0.0f, 340.0f, 1.0f / 3.0f, 567.999f, 1e-7f, -0.25f, 1136.0f, 479.33334f}) {
        const std::string text = input::formatCoordinate(v);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
        EXPECT_EQ(text.find('e'), v != 0 && std::fabs(v) < 1e-6f ? text.find('e') : std::string::npos) << text;
    }
    EXPECT_EQ(input::formatCoordinate(340.0f), "340");
    EXPECT_EQ(input::formatCoordinate(113.6f), "113.6");
}
