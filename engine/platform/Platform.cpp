// Window or headless surface, the event pump, input translation and the fixed-step loop.
#include "engine/platform/Platform.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <cstdlib>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/assets/FileUtils.h"
#include "engine/platform/AssetFile.h"
#include "engine/platform/Backend.h"
#include "engine/store/SettingsStore.h"
#include "engine/platform/Graphics.h"

namespace engine::platform {
namespace {

using gfx::backend::Target;

constexpr int kDesignW = 1136;
constexpr int kDesignH = 640;

// Time is kept in microseconds times 60, so that one tick is exactly 1,000,000 units.
constexpr int64_t kTickUnits = 1000000;
constexpr int kMaxCatchUpTicks = 5;
constexpr int kMinWindowW = 568;   // half the design screen each way
constexpr int kMinWindowH = 320;
constexpr float kAxisStep = 1.0f / 256;  // controller axes are passed on in steps of this size
const char* const kWindowWidthKey = "engine.window.width";
const char* const kWindowHeightKey = "engine.window.height";

struct State {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;
    std::string title;
    bool imageStarted = false;

    std::atomic<bool> quit{false};       // may be asked from another thread
    std::atomic<bool> animating{true};
    double animationInterval = 1.0 / 60.0;
    bool showStats = false;
    bool statsShown = false;  // the title currently carries statistics
    bool inBackground = false;

    // One touch at a time, as the battle expects: the mouse button or the first finger down.
    enum class Primary { None, Mouse, Finger } primary = Primary::None;
    SDL_FingerID finger = 0;
    float pointerX = -1, pointerY = -1;  // where the last pointer hook put the pointer

    std::vector<SDL_GameController*> controllers;
    std::vector<std::pair<std::string, float>> axes;  // last value sent for each axis
    SDL_Cursor* crosshair = nullptr;
    bool crosshairOn = false;
    int windowedW = 0, windowedH = 0;  // the last size outside fullscreen
};

State& st() {
    static State s;
    return s;
}

// A program that never calls close() still releases the renderer and the fonts at exit.
// Registered after both backend states exist, so it runs before they are destroyed.
void releaseAtExit() { engine::platform::close(); }

void startImageLibraries() {
    State& s = st();
    static bool exitHookSet = false;
    if (!exitHookSet) {
        gfx::backend::target();  // make sure the drawing state is built before the hook
        std::atexit(releaseAtExit);
        exitHookSet = true;
    }
    if (s.imageStarted) return;
    const int want = IMG_INIT_PNG | IMG_INIT_JPG;
    if ((IMG_Init(want) & want) != want) log::writef("platform: image decoders incomplete: %s", IMG_GetError());
    if (!TTF_WasInit() && TTF_Init() != 0) log::writef("platform: font library failed: %s", TTF_GetError());
    s.imageStarted = true;
}

void releaseTarget() {
    State& s = st();
    gfx::backend::detach();
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.surface) SDL_FreeSurface(s.surface);
    if (s.window) SDL_DestroyWindow(s.window);
    s.renderer = nullptr;
    s.surface = nullptr;
    s.window = nullptr;
    s.primary = State::Primary::None;
    s.inBackground = false;
    for (SDL_GameController* c : s.controllers) SDL_GameControllerClose(c);
    s.controllers.clear();
    s.axes.clear();
    if (s.crosshairOn) SDL_SetCursor(SDL_GetDefaultCursor());
    if (s.crosshair) SDL_FreeCursor(s.crosshair);
    s.crosshair = nullptr;
    s.crosshairOn = false;
}

// Mouse event position to design coordinates (y up). While a logical size is set, SDL2's
// renderer rewrites mouse events to logical coordinates before we see them (its event watch),
// so converting them again with SDL_RenderWindowToLogical would scale twice.
void mouseToDesign(int ex, int ey, float& x, float& y) {
    x = static_cast<float>(ex);
    y = static_cast<float>(kDesignH) - static_cast<float>(ey);
}

// Finger event position to design coordinates. The same event watch turns the normalised
// window position into a normalised position over the shown design area (clamped to it).
void fingerToDesign(float nx, float ny, float& x, float& y) {
    x = nx * static_cast<float>(kDesignW);
    y = static_cast<float>(kDesignH) - ny * static_cast<float>(kDesignH);
}

// Held presses will never see their end once the window is in the background or loses the
// focus; the engine cancels them, and the next press starts afresh.
void forgetPresses() { st().primary = State::Primary::None; }

void enterBackground(const LoopHooks& hooks) {
    State& s = st();
    if (s.inBackground) return;
    s.inBackground = true;
    forgetPresses();
    if (hooks.background) hooks.background();
}

void enterForeground(const LoopHooks& hooks) {
    State& s = st();
    if (!s.inBackground) return;
    s.inBackground = false;
    if (hooks.foreground) hooks.foreground();
}

void touchHook(const LoopHooks& hooks, TouchPhase phase, float x, float y) {
    if (hooks.touch) hooks.touch(phase, 0, x, y);
}

void pointerHook(const LoopHooks& hooks, float x, float y) {
    State& s = st();
    if (!hooks.pointer || (x == s.pointerX && y == s.pointerY)) return;
    s.pointerX = x;
    s.pointerY = y;
    hooks.pointer(x, y);
}

void handleMouse(const SDL_Event& e, const LoopHooks& hooks) {
    State& s = st();
    float x, y;
    if (e.type == SDL_MOUSEMOTION) {
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        mouseToDesign(e.motion.x, e.motion.y, x, y);
        if (s.primary == State::Primary::Mouse) touchHook(hooks, TouchPhase::Moved, x, y);
        else pointerHook(hooks, x, y);
        return;
    }
    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
    mouseToDesign(e.button.x, e.button.y, x, y);
    if (e.type == SDL_MOUSEBUTTONDOWN && s.primary == State::Primary::None) {
        s.primary = State::Primary::Mouse;
        touchHook(hooks, TouchPhase::Began, x, y);
    } else if (e.type == SDL_MOUSEBUTTONUP && s.primary == State::Primary::Mouse) {
        s.primary = State::Primary::None;
        touchHook(hooks, TouchPhase::Ended, x, y);
        pointerHook(hooks, x, y);  // a drag moved the pointer too
    }
}

// Only the first finger down is a touch; the others are ignored until it lifts.
void handleFinger(const SDL_Event& e, const LoopHooks& hooks) {
    State& s = st();
    float x, y;
    fingerToDesign(e.tfinger.x, e.tfinger.y, x, y);
    if (e.type == SDL_FINGERDOWN) {
        if (s.primary != State::Primary::None) return;
        s.primary = State::Primary::Finger;
        s.finger = e.tfinger.fingerId;
        touchHook(hooks, TouchPhase::Began, x, y);
        return;
    }
    if (s.primary != State::Primary::Finger || e.tfinger.fingerId != s.finger) return;
    if (e.type == SDL_FINGERUP) {
        s.primary = State::Primary::None;
        touchHook(hooks, TouchPhase::Ended, x, y);
    } else {
        touchHook(hooks, TouchPhase::Moved, x, y);
    }
}

void handleKey(const SDL_Event& e, const LoopHooks& hooks) {
    if (e.key.repeat || !hooks.key) return;
    const SDL_Keycode sym = e.key.keysym.sym;
    // The Android back key is Escape to the game.
    std::string name = sym == SDLK_AC_BACK ? "Escape" : SDL_GetKeyName(sym);
    if (name.empty()) return;
    if (sym == SDLK_KP_ENTER) name = "Return";
    hooks.key(name, e.type == SDL_KEYDOWN, (e.key.keysym.mod & KMOD_ALT) != 0);
}

void openController(int deviceIndex) {
    State& s = st();
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* c : s.controllers)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) return;  // already open
    if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) {
        s.controllers.push_back(c);
        log::writef("platform: controller connected: %s", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?");
    }
}

void closeController(SDL_JoystickID id, const LoopHooks& hooks) {
    State& s = st();
    for (size_t i = 0; i < s.controllers.size(); ++i) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(s.controllers[i])) != id) continue;
        SDL_GameControllerClose(s.controllers[i]);
        s.controllers.erase(s.controllers.begin() + static_cast<long>(i));
        log::write("platform: controller disconnected");
        s.axes.clear();  // the engine lets go of the stick and of a held `a`
        if (hooks.padRemoved) hooks.padRemoved();
        return;
    }
}

void handleAxis(const SDL_Event& e, const LoopHooks& hooks) {
    const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis));
    if (!name || !hooks.padAxis) return;
    float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
    v = std::round(v / kAxisStep) * kAxisStep;
    auto& axes = st().axes;
    auto it = std::find_if(axes.begin(), axes.end(), [&](const auto& a) { return a.first == name; });
    if (it == axes.end()) {
        axes.emplace_back(name, 0.0f);
        it = axes.end() - 1;
    }
    if (it->second == v) return;
    it->second = v;
    hooks.padAxis(name, v);
}

void handleWindowEvent(const SDL_Event& e, const LoopHooks& hooks) {
    State& s = st();
    switch (e.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
        enterBackground(hooks);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        enterForeground(hooks);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        forgetPresses();
        if (hooks.focus) hooks.focus(false);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (hooks.focus) hooks.focus(true);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (s.window && !(SDL_GetWindowFlags(s.window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED))) {
            s.windowedW = e.window.data1;
            s.windowedH = e.window.data2;
        }
        break;
    default:
        break;
    }
}

void handleEvent(const SDL_Event& e, const LoopHooks& hooks) {
    State& s = st();
    switch (e.type) {
        case SDL_QUIT:
            s.quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            enterBackground(hooks);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground(hooks);
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(e, hooks);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handleKey(e, hooks);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP:
            handleMouse(e, hooks);
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID || !hooks.wheel) break;
            int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            const char* name = notches > 0 ? "WheelUp" : "WheelDown";
            for (int i = 0; i < std::min(std::abs(notches), 10); ++i) {
                hooks.wheel(name, true);
                hooks.wheel(name, false);
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handleFinger(e, hooks);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            openController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            closeController(e.cdevice.which, hooks);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const char* name =
                    SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button)))
                if (hooks.padButton) hooks.padButton(name, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            handleAxis(e, hooks);
            break;
        default:
            break;
    }
}

void pumpEvents(const LoopHooks& hooks) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e, hooks);
}

// Frame statistics of the last second in the title (and the verbose log): the pictures a
// second, the intervals between them (median, 90th and 99th percentile), tick and draw times.
void showStats(double fps, std::vector<int64_t>& intervalsUs, double tickMs, double drawMs) {
    State& s = st();
    if (!s.window) return;
    std::sort(intervalsUs.begin(), intervalsUs.end());
    auto at = [&](double q) {
        if (intervalsUs.empty()) return 0.0;
        return intervalsUs[std::min(intervalsUs.size() - 1, static_cast<size_t>(q * intervalsUs.size()))] / 1000.0;
    };
    char buf[200];
    std::snprintf(buf, sizeof buf, " | %.1f fps, frame %.1f/%.1f/%.1f ms (median/p90/p99), tick %.2f ms, draw %.2f ms",
                  fps, at(0.5), at(0.9), at(0.99), tickMs, drawMs);
    SDL_SetWindowTitle(s.window, (s.title + buf).c_str());
    log::writef("stats:%s", buf + 2);
    s.statsShown = true;
}


// The size the window had when it was last closed, or 1136 x 640 points (the largest size of
// that shape that fits the desktop); never below the minimum, never beyond the desktop.
void initialWindowSize(int& w, int& h) {
    w = kDesignW;
    h = kDesignH;
    SDL_Rect usable{};
    const bool haveUsable = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
    if (haveUsable) {
        const double fit = std::min({1.0, usable.w * 0.95 / kDesignW, usable.h * 0.9 / kDesignH});
        w = std::max(1, static_cast<int>(kDesignW * fit));
        h = std::max(1, static_cast<int>(kDesignH * fit));
    }
    const int savedW = settings().getInt(kWindowWidthKey), savedH = settings().getInt(kWindowHeightKey);
    if (savedW <= 0 || savedH <= 0) return;  // never saved (or damaged): the default
    w = std::max(savedW, kMinWindowW);
    h = std::max(savedH, kMinWindowH);
    if (haveUsable) {
        w = std::min(w, std::max(usable.w, kMinWindowW));
        h = std::min(h, std::max(usable.h, kMinWindowH));
    }
}

// The game's icon from the asset root; a missing or broken picture is logged once.
void setWindowIcon(SDL_Window* window) {
    const std::string path = files::fullPath("icon.png");
    SDL_RWops* rw = path.empty() ? nullptr : assetfile::open(path);
    SDL_Surface* icon = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!icon) {
        gfx::backend::logOnce("icon", path.empty() ? "platform: no window icon icon.png"
                                                   : "platform: cannot read the window icon " + path);
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// Until the next tick is due, wait for input (which wakes the loop at once) or sleep; never spin.
void waitUntil(int64_t dueMicros, const LoopHooks& hooks) {
    for (;;) {
        const int64_t left = dueMicros - clock::monotonicMicros();
        if (left <= 0 || st().quit) return;
        if (left >= 1500) {
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, static_cast<int>((left - 500) / 1000))) {
                handleEvent(e, hooks);
                return;  // deliver it with the next tick; the caller pumps the rest
            }
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(left));
        }
    }
}

}  // namespace

bool hasDisplay() {
#if defined(__linux__) || defined(__FreeBSD__)
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
#else
    return true;
#endif
}

bool openWindow(const std::string& title) {
    State& s = st();
    if (s.window) return true;
    releaseTarget();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");  // Android's back key reaches the game as a key
    // The click that brings the window back to the front is a press like any other: a player who
    // left a battle finds its pause dialog and continues with one click on it, not two. A running
    // battle always has that dialog open after a focus loss, so such a click never fires a net.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log::writef("platform: cannot start video: %s", SDL_GetError());
        return false;
    }
    int w = 0, h = 0;
    initialWindowSize(w, h);
    s.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window) {
        log::writef("platform: cannot open a window: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    s.windowedW = w;
    s.windowedH = h;
    // Controllers plugged in before the start arrive as device-added events like later ones.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        log::writef("platform: no game controllers: %s", SDL_GetError());
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!s.renderer) {
        log::writef("platform: no accelerated renderer (%s), using the software one", SDL_GetError());
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!s.renderer) {
        log::writef("platform: cannot create a renderer: %s", SDL_GetError());
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Only now: a renderer may have created the window anew (for OpenGL), without these.
    SDL_SetWindowMinimumSize(s.window, kMinWindowW, kMinWindowH);
    setWindowIcon(s.window);
    // The whole design screen, scaled uniformly, black bars where the shapes differ.
    SDL_RenderSetLogicalSize(s.renderer, kDesignW, kDesignH);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(s.renderer, &info);
    const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(s.renderer, &ow, &oh);
    log::writef("platform: window %dx%d points, %dx%d pixels, renderer %s%s", w, h, ow, oh, info.name,
                vsync ? " with vsync" : "");
    s.title = title;
    s.statsShown = false;
    startImageLibraries();
    gfx::backend::attach(Target::Window, s.renderer, s.window, nullptr, vsync);
    return true;
}

bool openHeadless() {
    State& s = st();
    if (s.surface) return true;
    releaseTarget();
    // No window and no video subsystem; keep Ctrl+C with its usual meaning.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    s.surface = SDL_CreateRGBSurfaceWithFormat(0, kDesignW, kDesignH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s.surface) {
        log::writef("platform: cannot make the offscreen surface: %s", SDL_GetError());
        return false;
    }
    s.renderer = SDL_CreateSoftwareRenderer(s.surface);
    if (!s.renderer) {
        log::writef("platform: cannot make the software renderer: %s", SDL_GetError());
        SDL_FreeSurface(s.surface);
        s.surface = nullptr;
        return false;
    }
    SDL_RenderSetLogicalSize(s.renderer, kDesignW, kDesignH);
    startImageLibraries();
    gfx::backend::attach(Target::Headless, s.renderer, nullptr, s.surface, false);
    return true;
}

void close() {
    State& s = st();
    releaseTarget();
    if (s.imageStarted) {
        if (TTF_WasInit()) TTF_Quit();
        IMG_Quit();
        s.imageStarted = false;
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void runLoop(const LoopHooks& hooks) {
    State& s = st();
    s.quit = false;
    if (!SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, s.window ? "0" : "1");
        SDL_InitSubSystem(SDL_INIT_EVENTS);
    }

    int64_t last = clock::monotonicMicros();
    int64_t acc = 0;  // due time, in microseconds * 60
    bool wasAnimating = s.animating;

    // Statistics over about one second.
    int64_t statsStart = last;
    int statsFrames = 0, statsTicks = 0;
    int64_t lastPicture = 0;
    std::vector<int64_t> intervals;
    int64_t statsTickUs = 0, statsDrawUs = 0;

    while (!s.quit) {
        pumpEvents(hooks);
        if (s.quit) break;

        if (!s.animating) {
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, 100)) handleEvent(e, hooks);
            wasAnimating = false;
            continue;
        }
        int64_t now = clock::monotonicMicros();
        if (!wasAnimating) {  // back from a pause: start afresh, no burst of catch-up ticks
            last = now;
            acc = 0;
            wasAnimating = true;
        }
        acc += (now - last) * 60;
        last = now;

        int ticks = 0;
        while (acc >= kTickUnits && ticks < kMaxCatchUpTicks && !s.quit && s.animating) {
            const int64_t t0 = clock::monotonicMicros();
            if (hooks.tick) hooks.tick();
            statsTickUs += clock::monotonicMicros() - t0;
            acc -= kTickUnits;
            ++ticks;
        }
        if (acc >= kTickUnits) acc = 0;  // after a stall: drop the rest of the time, don't spiral
        statsTicks += ticks;
        if (s.quit) break;

        bool drew = false;
        if (ticks > 0 && s.animating) {
            const int64_t t0 = clock::monotonicMicros();
            gfx::beginFrame();
            if (hooks.draw) hooks.draw();
            gfx::endFrame();
            const int64_t t1 = clock::monotonicMicros();
            statsDrawUs += t1 - t0;
            if (s.showStats && lastPicture != 0) intervals.push_back(t1 - lastPicture);
            lastPicture = t1;
            ++statsFrames;
            drew = true;
        }

        now = clock::monotonicMicros();
        if (s.showStats && now - statsStart >= 1000000) {
            const double secs = (now - statsStart) / 1e6;
            showStats(statsFrames / secs, intervals, statsTicks ? statsTickUs / 1000.0 / statsTicks : 0.0,
                      statsFrames ? statsDrawUs / 1000.0 / statsFrames : 0.0);
            intervals.clear();
            statsStart = now;
            statsFrames = statsTicks = 0;
            statsTickUs = statsDrawUs = 0;
        } else if (!s.showStats && s.statsShown && s.window) {
            SDL_SetWindowTitle(s.window, s.title.c_str());
            s.statsShown = false;
        }

        // Wait for the next tick by sleeping (or in the presenting, with vsync); input wakes it.
        if (!gfx::backend::hasVsync() || !drew) {
            const int64_t untilNextUs = (kTickUnits - (acc + (now - last) * 60)) / 60;
            if (untilNextUs > 0) waitUntil(now + untilNextUs, hooks);
        }
    }
}

void requestQuit() { st().quit = true; }

void setAnimating(bool on) { st().animating = on; }

void setAnimationInterval(double seconds) {
    if (seconds > 0) st().animationInterval = seconds;
}

void setShowStats(bool on) { st().showStats = on; }

void showSystemCursor(bool on) {
    if (st().window) SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE);
}

void setCrosshairCursor(bool on) {
    State& s = st();
    if (!s.window || s.crosshairOn == on) return;
    if (on && !s.crosshair) s.crosshair = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_CROSSHAIR);
    if (on && !s.crosshair) return;
    s.crosshairOn = on;
    SDL_SetCursor(on ? s.crosshair : SDL_GetDefaultCursor());
}

void saveWindowSize() {
    int w = 0, h = 0;
    if (!windowedSize(w, h)) return;
    settings().setInt(kWindowWidthKey, w);
    settings().setInt(kWindowHeightKey, h);
    log::writef("platform: the next window opens at %dx%d points", w, h);
}

bool windowedSize(int& w, int& h) {
    State& s = st();
    if (!s.window) return false;
    const Uint32 flags = SDL_GetWindowFlags(s.window);
    if (!(flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED))) SDL_GetWindowSize(s.window, &s.windowedW, &s.windowedH);
    if (s.windowedW <= 0 || s.windowedH <= 0) return false;
    w = s.windowedW;
    h = s.windowedH;
    return true;
}

void toggleFullscreen() { setFullscreen(!isFullscreen()); }

void setFullscreen(bool on) {
    State& s = st();
    if (!s.window || on == isFullscreen()) return;
    if (SDL_SetWindowFullscreen(s.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        log::writef("platform: cannot switch fullscreen: %s", SDL_GetError());
}

bool isFullscreen() {
    State& s = st();
    return s.window && (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

std::string prefPath() {
    // One folder named after the game. Earlier builds passed SDL the organisation/application
    // pair as the same name twice, so their save sits one level deeper: the settings store reads
    // it from there (engine/store/OldLayouts.h).
    char* p = SDL_GetPrefPath("", "torqal");
    if (!p) {
        log::writef("platform: no folder for user data: %s", SDL_GetError());
        return {};
    }
    std::string out(p);
    SDL_free(p);
    return out;
}

std::string basePath() {
    char* p = SDL_GetBasePath();
    if (!p) return {};
    std::string out(p);
    SDL_free(p);
    return out;
}

}  // namespace engine::platform
