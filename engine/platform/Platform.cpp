// Window or headless surface, the event pump, input translation and the fixed-step loop.
#include "engine/platform/Platform.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Graphics.h"

namespace engine::platform {
namespace {

using gfx::backend::Target;

constexpr int kDesignW = 1136;
constexpr int kDesignH = 640;

// Time is kept in microseconds times 60, so that one tick is exactly 1,000,000 units.
constexpr int64_t kTickUnits = 1000000;
constexpr int kMaxCatchUpTicks = 5;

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

    bool mouseDown = false;
    std::vector<SDL_FingerID> fingers;  // slot i holds touch id 1 + i; 0 = free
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
    s.mouseDown = false;
    s.fingers.clear();
    s.inBackground = false;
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

int fingerSlot(SDL_FingerID id, bool claim) {
    auto& f = st().fingers;
    for (size_t i = 0; i < f.size(); ++i)
        if (f[i] == id) return static_cast<int>(i);
    if (!claim) return -1;
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] == 0) {
            f[i] = id;
            return static_cast<int>(i);
        }
    }
    f.push_back(id);
    return static_cast<int>(f.size() - 1);
}

void enterBackground(const LoopHooks& hooks) {
    State& s = st();
    if (s.inBackground) return;
    s.inBackground = true;
    // Touches that were held will never see their end: cancel them.
    if (hooks.touch) {
        if (s.mouseDown) hooks.touch(TouchPhase::Cancelled, 0, 0, 0);
        for (size_t i = 0; i < s.fingers.size(); ++i)
            if (s.fingers[i] != 0) hooks.touch(TouchPhase::Cancelled, static_cast<int>(i) + 1, 0, 0);
    }
    s.mouseDown = false;
    std::fill(s.fingers.begin(), s.fingers.end(), SDL_FingerID(0));
    if (hooks.background) hooks.background();
}

void enterForeground(const LoopHooks& hooks) {
    State& s = st();
    if (!s.inBackground) return;
    s.inBackground = false;
    if (hooks.foreground) hooks.foreground();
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
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) enterBackground(hooks);
            else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                enterForeground(hooks);
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F11 ||
                ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                 (e.key.keysym.mod & KMOD_ALT)))
                toggleFullscreen();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (!s.mouseDown) {
                s.mouseDown = true;
                float x, y;
                mouseToDesign(e.button.x, e.button.y, x, y);
                if (hooks.touch) hooks.touch(TouchPhase::Began, 0, x, y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !s.mouseDown) break;
            {
                float x, y;
                mouseToDesign(e.motion.x, e.motion.y, x, y);
                if (hooks.touch) hooks.touch(TouchPhase::Moved, 0, x, y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (s.mouseDown) {
                s.mouseDown = false;
                float x, y;
                mouseToDesign(e.button.x, e.button.y, x, y);
                if (hooks.touch) hooks.touch(TouchPhase::Ended, 0, x, y);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const bool down = e.type == SDL_FINGERDOWN;
            const int slot = fingerSlot(e.tfinger.fingerId, down);
            if (slot < 0) break;  // motion or lift of a finger we never saw go down
            float x, y;
            fingerToDesign(e.tfinger.x, e.tfinger.y, x, y);
            const TouchPhase phase = down ? TouchPhase::Began
                                     : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
            if (e.type == SDL_FINGERUP) s.fingers[static_cast<size_t>(slot)] = 0;
            if (hooks.touch) hooks.touch(phase, slot + 1, x, y);
            break;
        }
        default:
            break;
    }
}

void pumpEvents(const LoopHooks& hooks) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e, hooks);
}

void setStatsTitle(double fps, double tickMs, double drawMs) {
    State& s = st();
    if (!s.window) return;
    char buf[160];
    std::snprintf(buf, sizeof buf, " | %.1f fps, tick %.2f ms, draw %.2f ms", fps, tickMs, drawMs);
    SDL_SetWindowTitle(s.window, (s.title + buf).c_str());
    s.statsShown = true;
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
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log::writef("platform: cannot start video: %s", SDL_GetError());
        return false;
    }
    // 1136 x 640 points, or the largest size of that shape that fits the desktop.
    int w = kDesignW, h = kDesignH;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const double fit = std::min({1.0, usable.w * 0.95 / kDesignW, usable.h * 0.9 / kDesignH});
        w = std::max(1, static_cast<int>(kDesignW * fit));
        h = std::max(1, static_cast<int>(kDesignH * fit));
    }
    s.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window) {
        log::writef("platform: cannot open a window: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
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
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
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
            statsDrawUs += clock::monotonicMicros() - t0;
            ++statsFrames;
            drew = true;
        }

        now = clock::monotonicMicros();
        if (s.showStats && now - statsStart >= 1000000) {
            const double secs = (now - statsStart) / 1e6;
            setStatsTitle(statsFrames / secs, statsTicks ? statsTickUs / 1000.0 / statsTicks : 0.0,
                          statsFrames ? statsDrawUs / 1000.0 / statsFrames : 0.0);
            statsStart = now;
            statsFrames = statsTicks = 0;
            statsTickUs = statsDrawUs = 0;
        } else if (!s.showStats && s.statsShown && s.window) {
            SDL_SetWindowTitle(s.window, s.title.c_str());
            s.statsShown = false;
        }

        // Well ahead of the next tick: sleep rather than spin. With vsync, presenting already
        // waits, so only sleep when nothing was presented in this pass.
        if (!gfx::backend::hasVsync() || !drew) {
            const int64_t untilNextUs = (kTickUnits - (acc + (now - last) * 60)) / 60;
            if (untilNextUs > 2000) SDL_Delay(static_cast<Uint32>((untilNextUs - 1000) / 1000));
        }
    }
}

void requestQuit() { st().quit = true; }

void setAnimating(bool on) { st().animating = on; }

void setAnimationInterval(double seconds) {
    if (seconds > 0) st().animationInterval = seconds;
}

void setShowStats(bool on) { st().showStats = on; }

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
    // One folder named after the game; earlier builds passed SDL the organisation/application
    // pair as the same name twice, so their save sits one level deeper.
    char* p = SDL_GetPrefPath("", "torqal");
    if (!p) {
        log::writef("platform: no folder for user data: %s", SDL_GetError());
        return {};
    }
    std::string out(p);
    SDL_free(p);
    moveOldSave(out + "torqal/", out);
    return out;
}

std::string basePath() {
    char* p = SDL_GetBasePath();
    if (!p) return {};
    std::string out(p);
    SDL_free(p);
    return out;
}

int moveOldSave(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(from, ec)) return 0;
    std::vector<fs::path> files;  // listed first: the folder is not changed while it is read
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec))
        if (entry.is_regular_file(ec)) files.push_back(entry.path());
    int moved = 0;
    for (const fs::path& file : files) {
        const fs::path target = fs::path(to) / file.filename();
        if (fs::exists(target, ec)) {  // never overwrite: the newer save wins, the old one stays
            log::writef("platform: kept the old %s: %s already exists", file.c_str(), target.c_str());
            continue;
        }
        fs::rename(file, target, ec);
        if (ec) {
            log::writef("platform: cannot move the old save %s: %s", file.c_str(), ec.message().c_str());
            continue;
        }
        ++moved;
    }
    if (moved > 0) log::writef("platform: moved %d saved file(s) from %s to %s", moved, from.c_str(), to.c_str());
    fs::remove(from, ec);  // only when it is empty now
    return moved;
}

}  // namespace engine::platform
