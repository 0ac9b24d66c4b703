// A play in a real window loop (SDL's dummy video driver), its input pushed as SDL events from
// another thread while the loop runs, recorded with --record's recorder; the recorded script
// replayed headless by the game binary reaches the same state and saved keys.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/AppDelegate.h"
#include "engine/runtime/Runtime.h"
#include "engine/driver/Driver.h"
#include "engine/runtime/Recorder.h"

namespace {

constexpr const char* kChecks = "stat\nget Meney\nget gunButtle2\nget lianqian\nget qianday\nget ismusic\nget Level\n";

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string runCommand(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// A player at the window: design coordinates to the window's pixels, as the shown design
// screen (scaled uniformly, bars where the shapes differ) lies in it.
class Hand {
public:
    Hand() {
        window_ = SDL_GetWindowFromID(1);
        if (!window_) return;
        SDL_GetWindowSize(window_, &w_, &h_);
        scale_ = std::min(w_ / 1136.0f, h_ / 640.0f);
    }
    bool ready() const { return window_ != nullptr; }
    void mouse(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        const int px = static_cast<int>((w_ - 1136 * scale_) / 2 + x * scale_);
        const int py = static_cast<int>((h_ - 640 * scale_) / 2 + (640 - y) * scale_);
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(window_);
            e.motion.x = px;
            e.motion.y = py;
            e.motion.state = held_ ? SDL_BUTTON_LMASK : 0;
        } else {
            held_ = type == SDL_MOUSEBUTTONDOWN;
            e.button.windowID = SDL_GetWindowID(window_);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = held_ ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = px;
            e.button.y = py;
        }
        SDL_PushEvent(&e);
    }
    void click(float x, float y) {
        mouse(SDL_MOUSEMOTION, x, y);
        mouse(SDL_MOUSEBUTTONDOWN, x, y);
        mouse(SDL_MOUSEBUTTONUP, x, y);
    }
    void key(SDL_Keycode sym) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.windowID = SDL_GetWindowID(window_);
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = sym;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
            SDL_PushEvent(&e);
        }
    }
    void wheel(int notches) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = SDL_GetWindowID(window_);
        e.wheel.y = notches;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        SDL_PushEvent(&e);
    }
    void focus(bool gained) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window_);
        e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&e);
    }
    static void lifecycle(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }
    static void quit() {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
    static void wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

private:
    SDL_Window* window_ = nullptr;
    int w_ = 0, h_ = 0;
    float scale_ = 1;
    bool held_ = false;
};

// How many lines of the recording so far begin with `prefix` (the recorder writes each line
// as it happens).
size_t recordedLines(const std::string& script, const std::string& prefix) {
    const std::string text = readFile(script), wanted = "\n" + prefix;
    size_t count = 0;
    for (size_t at = text.find(wanted); at != std::string::npos; at = text.find(wanted, at + 1)) ++count;
    return count;
}

// A controller's state is read at each frame, not queued as events are: a change that is undone
// before the next frame never happened. On a busy machine a frame can take longer than any fixed
// wait, so each change is held (made again and again) until the recording shows it, for at most
// 20 s.
template <typename Change>
void holdUntilRecorded(const std::string& script, const std::string& prefix, Change change) {
    const size_t before = recordedLines(script, prefix);
    for (int i = 0; i < 400 && recordedLines(script, prefix) == before; ++i) {
        change(i);
        Hand::wait(50);
    }
}

// A controller plugged in during the battle: the stick, a skill, the pause and continue, a held
// `a`, then unplugged (which pauses the battle).
void useController(const std::string& script) {
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    if (device < 0) return;
    Hand::wait(200);
    SDL_Joystick* stick = SDL_JoystickOpen(device);
    if (!stick) return;
    auto button = [&](SDL_GameControllerButton b, int ms) {
        const std::string name = SDL_GameControllerGetStringForButton(b);
        holdUntilRecorded(script, "paddown " + name + "\n", [&](int) { SDL_JoystickSetVirtualButton(stick, b, 1); });
        Hand::wait(ms);
        holdUntilRecorded(script, "padup " + name + "\n", [&](int) { SDL_JoystickSetVirtualButton(stick, b, 0); });
        Hand::wait(100);
    };
    // The stick moves a little each time until the game, which opens the controller on its own
    // time, has seen it.
    holdUntilRecorded(script, "padaxis leftx ", [&](int i) {
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(20000 + i));
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -12000);
    });
    Hand::wait(300);
    holdUntilRecorded(script, "padaxis leftx 0\n", [&](int) {
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 0);
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 0);
    });
    Hand::wait(100);
    button(SDL_CONTROLLER_BUTTON_X, 50);
    button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 50);
    button(SDL_CONTROLLER_BUTTON_START, 50);
    Hand::wait(300);
    button(SDL_CONTROLLER_BUTTON_B, 50);
    Hand::wait(400);
    button(SDL_CONTROLLER_BUTTON_A, 400);
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(device);
    Hand::wait(200);
}

// What a first-time player does: the title, level 1, the sign-in, shots held and moved, the gun,
// the bet by key and wheel, the pause by Escape, a focus loss, time in the background, a shot by
// Space, a controller.
void play(const std::string& script) {
    Hand::wait(400);
    Hand hand;
    if (!hand.ready()) {
        Hand::quit();
        return;
    }
    hand.click(568, 96);
    Hand::wait(800);
    hand.click(113.6f, 480);
    Hand::wait(600);
    hand.click(403.28f, 96);  // the calendar's sign-in
    Hand::wait(600);
    hand.mouse(SDL_MOUSEMOTION, 600, 400);
    hand.mouse(SDL_MOUSEBUTTONDOWN, 600, 400);
    Hand::wait(300);
    hand.mouse(SDL_MOUSEMOTION, 700, 450);
    Hand::wait(300);
    hand.mouse(SDL_MOUSEBUTTONUP, 700, 450);
    hand.key(SDLK_3);
    hand.key(SDLK_b);
    hand.wheel(2);
    Hand::wait(100);
    hand.key(SDLK_ESCAPE);
    Hand::wait(500);
    hand.key(SDLK_ESCAPE);
    Hand::wait(500);
    hand.focus(false);
    Hand::wait(200);
    hand.focus(true);
    Hand::wait(100);
    hand.key(SDLK_p);
    Hand::wait(500);
    hand.lifecycle(SDL_APP_WILLENTERBACKGROUND);  // half a second away: no frames, the clock set anew after
    Hand::wait(500);
    hand.lifecycle(SDL_APP_DIDENTERFOREGROUND);
    Hand::wait(300);
    hand.mouse(SDL_MOUSEMOTION, 500, 350);
    hand.key(SDLK_SPACE);
    Hand::wait(300);
    useController(script);
    Hand::quit();
}

}  // namespace

TEST(RecordReplayTest, APlayRecordedInTheWindowReplaysHeadlessToTheSameState) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    // The dummy window never has the system's focus, which SDL otherwise wants for controller input.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    char dirTemplate[] = "/tmp/torqal-record-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    const std::string dir = dirTemplate;
    const std::string script = dir + "/play.script";

    AppDelegate app;
    engine::runtime::Options options;
    options.dataDir = dir + "/data";
    options.assetsDir = TORQAL_SOURCE_ASSETS;
    options.recordFile = script;
    ASSERT_TRUE(engine::runtime::start(app, options));
    std::thread player(play, script);
    engine::runtime::runWindowed(app);
    player.join();
    std::istringstream checks(kChecks);
    std::ostringstream live, errors;
    engine::driver::runScript(app, checks, live, errors);
    engine::runtime::shutdown();

    const std::string recorded = readFile(script);
    // The play reached the battle, the unplugged controller paused it, every kind of input was recorded.
    EXPECT_NE(live.str().find("\"scene\":\"GameLayer\",\"GameStat\":\"pause\""), std::string::npos) << live.str();
    for (const char* line : {"\ndown ", "\nmove ", "\nup ", "\nkeydown 3\n", "\nkeydown B\n", "\nkeydown WheelUp\n",
                             "\nkeydown Escape\n", "\nkeydown Space\n", "\nfocus lost\n", "\nfocus gained\n",
                             "\nframes ", "\npadaxis leftx ", "\npaddown x\n", "\npaddown rightshoulder\n",
                             "\npaddown start\n", "\npaddown b\n", "\npaddown a\n", "\npadup a\n", "\npadremoved\n",
                             "\nbackground\n", "\nforeground\n", "\nclock "})
        EXPECT_NE(recorded.find(line), std::string::npos) << "no " << line << " in\n" << recorded;

    // The first line replays it: take its data folder and clock, add the same checks.
    const std::string first = recorded.substr(0, recorded.find('\n'));
    ASSERT_EQ(first.rfind("# replay: torqal --headless --script ", 0), 0u) << first;
    const std::string clock = first.substr(first.rfind("--clock ") + 8);
    std::ofstream(dir + "/replay.script") << recorded << kChecks;
    const std::string command = std::string(TORQAL_BINARY) + " --headless --script " +
                                engine::recorder::shellQuote(dir + "/replay.script") + " --data-dir " +
                                engine::recorder::shellQuote(engine::recorder::copyFolderFor(script)) +
                                " --clock " + clock + " 2>&1 | grep -v '^调用失败$'";
    EXPECT_EQ(runCommand(command), live.str()) << recorded;
    runCommand("rm -rf " + engine::recorder::shellQuote(dir));
}
