// The browser's loop: the browser calls one pass of the loop (loopStep, Loop.cpp) each animation
// frame, with the frame's time, and gets its frame back after it: the input that arrived, the
// fixed 1/60 s ticks that are due, a picture after them. A hidden tab or a window that lost the
// focus reaches the game the moment it happens, through the same hooks as on the desktop. While
// the page holds the frames (a battle whose package is still coming) no pass runs: the game
// waits where it is, its last picture shown. Until the first picture, the title's pictures that the
// page's workers decoded become textures as they come, and the first pass saves nothing yet.
#include "engine/platform/WebHooks.h"

#include <SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/store/SettingsStore.h"

namespace engine::platform::web {
namespace {

struct Loop {
    LoopHooks hooks;    // the runtime's, with draw wrapped to note the picture
    bool running = false;
    bool begun = false;  // the first pass has run: it waits for the title's pictures (WebPictures.cpp)
    bool drew = false;   // this frame's pass drew a picture
    bool firstPictureReported = false;
    bool pageHidden = false;
    bool windowFocused = true;
    bool covered = false;   // the page covers the game (the hint to turn a phone held upright)
    bool focusSent = true;  // what the game was last told
    bool frameLogOn = false;
    std::vector<double> frameLog;  // the figures' log: times of the frames that drew, while it is on
};

Loop& loop() {
    static Loop* l = new Loop();
    return *l;
}

// The game is told of a focus change once, whatever mix of tab and window events caused it.
void followFocus() {
    Loop& l = loop();
    const bool focused = l.windowFocused && !l.pageHidden && !l.covered;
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

// While the first picture waits for the page's pictures, each one that has come becomes a texture
// (at each frame and as it comes: torqal_pictures_came), so that the first picture only draws.
void prepareFirstPicture() {
    Loop& l = loop();
    if (l.running && !l.begun && l.hooks.prepare) l.hooks.prepare();
}

EM_BOOL frame(double nowMs, void*) {
    Loop& l = loop();
    if (!l.begun) {  // the page's workers decode the title's pictures: the first picture waits for them
        prepareFirstPicture();
        if (!pagesPicturesReady()) return EM_TRUE;
        l.begun = true;
        markStartStep("first pass");
        beginLoop(Pacing::HostFrames);
    }
    // A battle entered before its package has come waits at the picture it has (web/page/loader.js).
    if (EM_ASM_INT({ return Module.torqalHoldFrames && Module.torqalHoldFrames() ? 1 : 0; })) return EM_TRUE;
    l.drew = false;
    // The first picture is not held up by saving: what the start changed (a first run's date, a
    // clock that went back) reaches the browser's storage with the next tick's commit, a frame on.
    const bool holdSaves = !l.firstPictureReported;
    if (holdSaves) settings().holdSaves(true);
    // The frame's time is on the monotonic clock's own scale (both are performance.now()).
    const bool goOn = loopStep(l.hooks, static_cast<int64_t>(nowMs * 1000.0));
    if (holdSaves) settings().holdSaves(false);
    if (l.drew) {  // the page hears of the first picture (the end of start-up); the figures' log notes each
        if (l.frameLogOn) l.frameLog.push_back(nowMs);
        if (!l.firstPictureReported) {
            l.firstPictureReported = true;
            EM_ASM({ if (Module.torqalFirstPicture) Module.torqalFirstPicture(); });
        }
    }
    return goOn ? EM_TRUE : EM_FALSE;
}

}  // namespace

void runLoop(const LoopHooks& hooks) {
    Loop& l = loop();
    l.hooks = hooks;
    // The steps of the first picture, for the figures (web/figures.mjs): its ticks are done, it is drawn.
    l.hooks.draw = [draw = hooks.draw] {
        const bool first = !loop().firstPictureReported;
        if (first) markStartStep("ticked");
        if (draw) draw();
        if (first) markStartStep("drawn");
        loop().drew = true;
    };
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

// Without WebGL, SDL's software renderer draws into a picture of the window's size in points
// and puts it on the canvas pixel for pixel: the canvas must have exactly those pixels, or the
// picture is cut (a canvas with fewer) or sits in its corner (more), while touches are mapped
// to the whole window. The page's pixel ratio becomes 1 and SDL sizes the canvas again.
void canvasAtWindowSize() {
    EM_ASM({
        if (Module.torqalCanvasAtWindowSize) Module.torqalCanvasAtWindowSize();
    });
}

bool isFullscreen() {
    return EM_ASM_INT({ return Module.torqalIsFullscreen && Module.torqalIsFullscreen() ? 1 : 0; }) != 0;
}

}  // namespace engine::platform::web

// The figures' frame log: the times of the pictures drawn between the two calls.
extern "C" {

// The page covers the game, or shows it again: the game is told as of a lost or regained focus.
EMSCRIPTEN_KEEPALIVE void torqal_covered(int on) {
    engine::platform::web::loop().covered = on != 0;
    engine::platform::web::followFocus();
}

// A picture decoded by the page's workers has come (web/page/page.js, decodePictures).
EMSCRIPTEN_KEEPALIVE void torqal_pictures_came() { engine::platform::web::prepareFirstPicture(); }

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
