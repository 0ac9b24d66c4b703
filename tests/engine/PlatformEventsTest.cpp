// SDL events as a desktop or an Android device delivers them, pushed into the loop's event
// handling: fingers become the engine's one touch in design coordinates, the back key is
// Escape, the wheel gives one key a notch, the lifecycle and focus events reach their hooks, and
// through the runtime the background syncs the settings before the game's hook.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/runtime/Runtime.h"
#include "engine/input/Keys.h"
#include "engine/input/Touch.h"
#include "engine/platform/Platform.h"
#include "engine/store/SettingsStore.h"

using namespace engine;

namespace {

// Every hook call as a line.
struct HookLog {
    // One list for all hooks, so a comparison also checks the order between touches, keys and
    // lifecycle events.
    std::vector<std::string> lines;
    // The hooks hold a pointer to this log, so it must outlive the loop that calls them.
    platform::LoopHooks hooks() {
        platform::LoopHooks h;
        h.touch = [this](TouchPhase p, int id, float x, float y) {
            // Indexed by the value of the phase, so the names must stand in the order of the
            // TouchPhase enumerators.
            static const char* names[] = {"began", "moved", "ended", "cancelled"};
            // The casts cut off the fraction: a finger at 0.1 of a width of 1136 is at 113.6 and
            // is logged as 113.
            lines.push_back(std::string("touch ") + names[static_cast<int>(p)] + " " + std::to_string(id) + " " +
                            std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)));
        };
        h.key = [this](const std::string& n, bool down, bool alt) {
            lines.push_back("key " + n + (down ? " down" : " up") + (alt ? " alt" : ""));
        };
        h.wheel = [this](const std::string& n, bool down) { lines.push_back("wheel " + n + (down ? " down" : " up")); };
        h.background = [this] { lines.push_back("background"); };
        h.foreground = [this] { lines.push_back("foreground"); };
        h.focus = [this](bool f) { lines.push_back(f ? "focus gained" : "focus lost"); };
        h.padButton = [this](const std::string& b, bool down) { lines.push_back("pad " + b + (down ? " down" : " up")); };
        h.padAxis = [this](const std::string& a, float v) {
            char buf[64];
            // Four decimals are enough to tell positions apart and hide the last digits of a
            // float, which would make a comparison as text fragile.
            std::snprintf(buf, sizeof buf, "axis %s %.4f", a.c_str(), v);
            lines.push_back(buf);
        };
        h.padRemoved = [this] { lines.push_back("pad removed"); };
        return h;
    }
};

// x and y are fractions of the window from 0 to 1, with y counted from the top as SDL does.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Only the key symbol is filled in and the scancode stays zero, so these events test a loop that
// names keys by symbol. A repeat other than 0 marks an auto-repeat.
SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

SDL_Event simple(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// y is the number of notches, positive for up and negative for down.
SDL_Event wheel(int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    return e;
}

// Pushes the events, then a quit, and runs the loop until it has handled them all (and what
// SDL queued before, unless flushed).
std::vector<std::string> run(std::vector<SDL_Event> events, HookLog& log, bool flush = true) {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    // Leftovers of earlier work would show up as extra lines. The controller test turns this off,
    // because the events it is waiting for are queued by SDL itself before run is called.
    if (flush) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (SDL_Event& e : events) SDL_PushEvent(&e);
    // The quit goes in last: events are taken in order, so the loop sees all the others before it
    // ends.
    SDL_Event quit = simple(SDL_QUIT);
    SDL_PushEvent(&quit);
    platform::runLoop(log.hooks());
    // The log is not cleared, so when one is used for several runs the result holds the lines of
    // the earlier runs too.
    return log.lines;
}

class PlatformEventsTest : public EngineTest {
protected:
    void TearDown() override {
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        EngineTest::TearDown();
    }
};

}  // namespace

TEST_F(PlatformEventsTest, EventsReachTheirHooksAsTheEngineNamesThem) {
    // Coordinates follow from a design size of 1136 x 640 with y turned over: a finger at (0.5,
    // 0.25) is at 0.5 * 1136 = 568 and (1 - 0.25) * 640 = 480. The engine's touch id is 0 whatever
    // id SDL gave. In the second case finger 2 counts only once it goes down again after finger 1
    // was lifted. Repeated lifecycle events are merged in both directions, so the second
    // did-enter-foreground adds no line either.
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        std::vector<std::string> expected;
    } cases[] = {
        {"a finger: design coordinates from normalised ones, y up",
         {finger(SDL_FINGERDOWN, 11, 0.5f, 0.25f), finger(SDL_FINGERMOTION, 11, 0.75f, 0.5f),
          finger(SDL_FINGERUP, 11, 1.0f, 1.0f)},
         {"touch began 0 568 480", "touch moved 0 852 320", "touch ended 0 1136 0"}},
        {"one finger at a time: a second finger down meanwhile is ignored to its end",
         {finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f), finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f),
          finger(SDL_FINGERMOTION, 2, 0.8f, 0.8f), finger(SDL_FINGERUP, 2, 0.8f, 0.8f),
          finger(SDL_FINGERUP, 1, 0.2f, 0.5f), finger(SDL_FINGERDOWN, 2, 0.5f, 0.5f), finger(SDL_FINGERUP, 2, 0.5f, 0.5f)},
         {"touch began 0 113 576", "touch ended 0 227 320", "touch began 0 568 320", "touch ended 0 568 320"}},
        {"a lift or move of a finger never seen going down is nothing",
         {finger(SDL_FINGERMOTION, 5, 0.5f, 0.5f), finger(SDL_FINGERUP, 5, 0.5f, 0.5f)},
         {}},
        {"the Android back key is Escape; keys keep SDL's names; auto-repeat never arrives",
         {key(SDL_KEYDOWN, SDLK_AC_BACK), key(SDL_KEYUP, SDLK_AC_BACK), key(SDL_KEYDOWN, SDLK_p),
          key(SDL_KEYDOWN, SDLK_p, 1), key(SDL_KEYUP, SDLK_p), key(SDL_KEYDOWN, SDLK_SPACE)},
         {"key Escape down", "key Escape up", "key P down", "key P up", "key Space down"}},
        {"the wheel: one press and release a notch, up or down",
         {wheel(2), wheel(-1)},
         {"wheel WheelUp down", "wheel WheelUp up", "wheel WheelUp down", "wheel WheelUp up", "wheel WheelDown down",
          "wheel WheelDown up"}},
        {"will-enter-background, then did-enter-background: one background; did-enter-foreground",
         {simple(SDL_APP_WILLENTERBACKGROUND), simple(SDL_APP_DIDENTERBACKGROUND), simple(SDL_APP_DIDENTERFOREGROUND),
          simple(SDL_APP_DIDENTERFOREGROUND)},
         {"background", "foreground"}},
        {"a finger held into the background is forgotten: its later lift is nothing",
         {finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f), simple(SDL_APP_WILLENTERBACKGROUND), simple(SDL_APP_DIDENTERFOREGROUND),
          finger(SDL_FINGERUP, 3, 0.5f, 0.5f)},
         {"touch began 0 568 320", "background", "foreground"}},
        {"minimised and restored are the background and foreground; focus has hooks of its own",
         {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_MINIMIZED),
          windowEvent(SDL_WINDOWEVENT_RESTORED), windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
         {"focus lost", "background", "foreground", "focus gained"}},
    };
    for (const Case& c : cases) {
        // A new log for each case, as lines would otherwise pile up from one to the next.
        HookLog log;
        EXPECT_EQ(run(c.events, log), c.expected) << c.what;
    }
}

TEST_F(PlatformEventsTest, AControllerPluggedInWhileRunningWorksAtOnceAndItsRemovalIsReported) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    // The device gets every axis and button a controller can have, so that the indices used below
    // exist.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    // SDL must take the device for a controller and not a plain joystick, or it would send no
    // controller events for it.
    ASSERT_TRUE(SDL_IsGameController(device));
    HookLog log;
    run({}, log, false);  // the device-added event: the loop opens it
    SDL_Joystick* stick = SDL_JoystickOpen(device);  // the test's own hand on the virtual device
    ASSERT_NE(stick, nullptr);
    // Setting a virtual input only stores its state. SDL turns it into events when it next updates
    // its joysticks, which is why each group of changes is followed by a run.
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 16384);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    run({}, log, false);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1);
    // Only 6 away from the 16384 reported before, so no line is expected, although the later
    // return to 0 is reported.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 16390);  // within one step: not passed on
    run({}, log, false);
    // The test's own handle is closed before the device goes away.
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(device);
    // Takes in the removal. At this point both axes and the left shoulder are still held and A is
    // not, so the releases expected at the end are two axes at 0 and one button up.
    run({}, log, false);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    // SDL reports the axes of one update before its buttons, and lets go of everything held
    // before it reports the removal.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"axis leftx 0.5000", "axis lefty -1.0000", "pad a down", "pad a up",
                                                   "pad leftshoulder down", "axis leftx 0.0000", "axis lefty 0.0000",
                                                   "pad leftshoulder up", "pad removed"}));
}

namespace {

// Writes into the same list as the touch listener, so the test can tell whether a touch came
// before or after a lifecycle hook. events is used without a check, so it must be set before the
// loop runs.
struct CountingApp : Application {
    std::vector<std::string>* events = nullptr;  // shared with the test's touch listener
    std::string savedAtBackground;               // the settings file as the game's hook found it
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {
        events->push_back("background");
        // Reads the file itself, since asking settings() would give the new value even if it had
        // never been written. If the file is not there, the text stays empty and the check in the
        // test fails.
        std::ifstream in(settings().filePath());
        std::stringstream s;
        s << in.rdbuf();
        savedAtBackground = s.str();
    }
    void applicationWillEnterForeground() override { events->push_back("foreground"); }
};

}  // namespace

TEST_F(PlatformEventsTest, TheLifecycleEventsRunTheApplicationsHooksWithTheSettingsSyncedFirst) {
    // mkdtemp writes the final name over the X characters, so this has to be an array that can be
    // changed. A new directory each time keeps values saved by an earlier run out of the test.
    char dir[] = "/tmp/torqal-lifecycle-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    // Opened before any value is set, so that the changes below go to this directory.
    settings().open(dir);

    auto scene = runScene();
    std::vector<std::string> seen;
    auto listener = TouchListener::create();
    listener->onTouchBegan = [&](const Touch& t) {
        seen.push_back("began " + std::to_string(static_cast<int>(t.location.x)) + " " +
                       std::to_string(static_cast<int>(t.location.y)));
        return true;
    };
    listener->onTouchEnded = [&](const Touch&) { seen.push_back("ended"); };
    listener->onTouchCancelled = [&](const Touch&) { seen.push_back("cancelled"); };
    touch::addListener(listener, scene.get());

    CountingApp app;
    app.events = &seen;
    // Does what run does, but through the runtime with a real application, so the hooks under test
    // are the runtime's own and not those of a HookLog. The vector is taken by value because the
    // quit is added to it.
    auto runWith = [&](std::vector<SDL_Event> events) {
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        events.push_back(simple(SDL_QUIT));
        for (SDL_Event& e : events) SDL_PushEvent(&e);
        runtime::runWindowed(app);
    };

    // A touch waits for the start of the next tick.
    runWith({finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f), finger(SDL_FINGERUP, 7, 0.25f, 0.75f)});
    EXPECT_TRUE(seen.empty());
    director::tick();
    // A quarter across is 0.25 * 1136 = 284, and three quarters down is (1 - 0.75) * 640 = 160
    // from the bottom. Both events had waited, and one tick delivers them in order.
    EXPECT_EQ(seen, (std::vector<std::string>{"began 284 160", "ended"}));

    // What arrived before the background reaches the game before it, and a press held into
    // the background is cancelled; the settings are on disk when the game's hook runs.
    seen.clear();
    settings().setInt("lifecycle.value", 41);  // changed in this tick: not on disk yet
    // The down is still waiting when the background event comes, so its delivery cannot be left to
    // the next tick as in the first half.
    runWith({finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f), simple(SDL_APP_WILLENTERBACKGROUND),
             simple(SDL_APP_DIDENTERFOREGROUND), finger(SDL_FINGERUP, 8, 0.5f, 0.5f)});
    // Gives anything still waiting the chance to arrive, so a stray "ended" from the last lift
    // would show up in the list.
    director::tick();
    EXPECT_EQ(seen, (std::vector<std::string>{"began 568 320", "cancelled", "background", "foreground"}));
    // The file holds the key and its value with a space between them. Finding 41 there proves that
    // the write came before the hook, as the text was read inside it.
    EXPECT_NE(app.savedAtBackground.find("lifecycle.value 41"), std::string::npos) << app.savedAtBackground;

    // Puts the value back and writes it out while the directory still exists, so this change is
    // not left waiting when its file is removed.
    settings().setInt("lifecycle.value", 0);
    settings().flush();
    std::string cleanup = std::string("rm -rf '") + dir + "'";
    EXPECT_EQ(std::system(cleanup.c_str()), 0);
}
