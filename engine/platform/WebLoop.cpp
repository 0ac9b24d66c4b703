// The browser's loop: the page calls one iteration each animation frame, which delivers the
// input that arrived, runs the fixed 1/60 s ticks that are due and draws after them, then gives
// the browser its frame back. A hidden tab or a window that lost the focus reaches the game the
// moment it happens, through the same hooks as on the desktop.
#include "engine/platform/WebLoop.h"

#include <SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/Graphics.h"

namespace engine::platform::web {
namespace {

// Time is kept in microseconds times 60, so that one tick is exactly 1,000,000 units.
constexpr int64_t kTickUnits = 1000000;
constexpr int kMaxCatchUpTicks = 5;
// A browser frame comes a little early or late; a tick is due once three quarters of it have
// passed, so that a 60 Hz display gets one tick (and one picture) in each of its frames instead
// of none in one and two in the next. Over time the ticks still run at exactly 60 a second.
constexpr int64_t kDueUnits = kTickUnits * 3 / 4;

struct Loop {
    LoopHooks hooks;
    bool running = false;
    bool wasAnimating = true;
    double lastMs = -1;  // the previous frame's time
    int64_t acc = 0;     // time due for ticks, in microseconds * 60
    bool firstPictureReported = false;
    bool pageHidden = false;
    bool windowFocused = true;
    bool focusSent = true;  // what the game was last told

    // Statistics over about one second (F3), and the page's frame log for the figures.
    double statsStartMs = -1;
    int statsFrames = 0, statsTicks = 0;
    double lastPictureMs = -1;
    std::vector<int64_t> intervals;
    int64_t statsTickUs = 0, statsDrawUs = 0;
    bool frameLogOn = false;
    std::vector<double> frameLog;  // times of the pictures drawn while the log is on
};

Loop& loop() {
    static Loop* l = new Loop();
    return *l;
}

// The game is told of a focus change once, whatever mix of tab and window events caused it.
void followFocus() {
    Loop& l = loop();
    const bool focused = l.windowFocused && !l.pageHidden;
    if (focused == l.focusSent) return;
    l.focusSent = focused;
    if (l.hooks.focus) l.hooks.focus(focused);
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    Loop& l = loop();
    const bool hidden = e->hidden != 0;
    if (hidden == l.pageHidden) return EM_FALSE;
    l.pageHidden = hidden;
    if (hidden) {
        followFocus();                                  // the battle pauses, the sound is held
        if (l.hooks.background) l.hooks.background();   // and the progress is saved now
    } else {
        if (l.hooks.foreground) l.hooks.foreground();
        followFocus();
    }
    return EM_FALSE;
}

EM_BOOL onFocus(int type, const EmscriptenFocusEvent*, void*) {
    loop().windowFocused = type == EMSCRIPTEN_EVENT_FOCUS;
    followFocus();
    return EM_FALSE;
}

// SDL's own focus and visibility events arrive a frame late, when the tab is visible again: the
// handlers above have told the game already, at the moment it happened.
int dropWindowFocusEvents(void*, SDL_Event* e) {
    if (e->type != SDL_WINDOWEVENT) return 1;
    switch (e->window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        return 0;
    default:
        return 1;
    }
}

void noteStats(double nowMs) {
    Loop& l = loop();
    if (!statsWanted()) {
        hideStats();
        l.statsStartMs = -1;
        return;
    }
    if (l.statsStartMs < 0) {
        l.statsStartMs = nowMs;
        return;
    }
    if (nowMs - l.statsStartMs < 1000) return;
    const double secs = (nowMs - l.statsStartMs) / 1000;
    showStats(l.statsFrames / secs, l.intervals, l.statsTicks ? l.statsTickUs / 1000.0 / l.statsTicks : 0.0,
              l.statsFrames ? l.statsDrawUs / 1000.0 / l.statsFrames : 0.0);
    l.intervals.clear();
    l.statsStartMs = nowMs;
    l.statsFrames = l.statsTicks = 0;
    l.statsTickUs = l.statsDrawUs = 0;
}

EM_BOOL frame(double nowMs, void*) {
    Loop& l = loop();
    pumpEvents(l.hooks);
    if (!animating()) {
        l.wasAnimating = false;
        return EM_TRUE;
    }
    if (!l.wasAnimating || l.lastMs < 0) {  // back from a pause: start afresh, no burst of catch-up ticks
        l.lastMs = nowMs;
        l.acc = kTickUnits;  // the first frame after it draws
        l.wasAnimating = true;
    } else {
        l.acc += static_cast<int64_t>((nowMs - l.lastMs) * 1000.0 * 60.0);
        l.lastMs = nowMs;
    }

    int ticks = 0;
    while (l.acc >= kDueUnits && ticks < kMaxCatchUpTicks && animating()) {
        const int64_t t0 = clock::monotonicMicros();
        if (l.hooks.tick) l.hooks.tick();
        l.statsTickUs += clock::monotonicMicros() - t0;
        l.acc -= kTickUnits;
        ++ticks;
    }
    if (l.acc >= kDueUnits) l.acc = 0;  // after a stall: drop the rest of the time, don't spiral
    l.statsTicks += ticks;

    if (ticks > 0 && animating()) {
        const int64_t t0 = clock::monotonicMicros();
        gfx::beginFrame();
        if (l.hooks.draw) l.hooks.draw();
        gfx::endFrame();
        l.statsDrawUs += clock::monotonicMicros() - t0;
        if (statsWanted() && l.lastPictureMs >= 0)
            l.intervals.push_back(static_cast<int64_t>((nowMs - l.lastPictureMs) * 1000));
        l.lastPictureMs = nowMs;
        ++l.statsFrames;
        if (l.frameLogOn) l.frameLog.push_back(nowMs);
        if (!l.firstPictureReported) {
            l.firstPictureReported = true;
            EM_ASM({ if (Module.torqalFirstPicture) Module.torqalFirstPicture(); });
        }
    }
    noteStats(nowMs);
    return EM_TRUE;
}

}  // namespace

void runLoop(const LoopHooks& hooks) {
    Loop& l = loop();
    l.hooks = hooks;
    if (l.running) return;
    l.running = true;
    SDL_SetEventFilter(dropWindowFocusEvents, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onFocus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onFocus);
    // A page that starts hidden, or without the focus, starts as a window that lost it.
    EmscriptenVisibilityChangeEvent visibility{};
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS && visibility.hidden)
        onVisibility(EMSCRIPTEN_EVENT_VISIBILITYCHANGE, &visibility, nullptr);
    l.windowFocused = EM_ASM_INT({ return document.hasFocus() ? 1 : 0; }) != 0;
    followFocus();
    emscripten_request_animation_frame_loop(frame, nullptr);
}

void setFullscreen(bool on) {
    EM_ASM({ if (Module.torqalSetFullscreen) Module.torqalSetFullscreen($0 != 0); }, on ? 1 : 0);
}

bool isFullscreen() {
    return EM_ASM_INT({ return Module.torqalIsFullscreen && Module.torqalIsFullscreen() ? 1 : 0; }) != 0;
}

}  // namespace engine::platform::web

// The figures' frame log: the times of the pictures drawn between the two calls.
extern "C" {

EMSCRIPTEN_KEEPALIVE void torqal_frame_log_start() {
    auto& l = engine::platform::web::loop();
    l.frameLog.clear();
    l.frameLogOn = true;
}

EMSCRIPTEN_KEEPALIVE const char* torqal_frame_log_stop() {
    static std::string json;
    auto& l = engine::platform::web::loop();
    l.frameLogOn = false;
    json = "[";
    char buf[32];
    for (size_t i = 0; i < l.frameLog.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%s%.3f", i ? "," : "", l.frameLog[i]);
        json += buf;
    }
    json += "]";
    return json.c_str();
}

}  // extern "C"
