// The window and the headless surface: set-up and release, fullscreen, the window's size, the
// cursor, and the title that frame statistics extend.
#include "engine/platform/Platform.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/AssetFile.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Graphics.h"
#include "engine/platform/PlatformInternal.h"
#ifdef __EMSCRIPTEN__  // web
#include "engine/platform/WebHooks.h"
#endif

namespace engine::platform {
namespace {

using gfx::backend::Target;
using internal::kDesignH;
using internal::kDesignW;

constexpr int kMinWindowW = kDesignW / 2;  // half the design screen each way
constexpr int kMinWindowH = kDesignH / 2;

struct State {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;
    std::string title;
    bool imageStarted = false;
    bool titleExtended = false;  // the title currently carries a suffix (frame statistics)
    SDL_Cursor* crosshair = nullptr;
    bool crosshairOn = false;
    int windowedW = 0, windowedH = 0;  // the last size outside fullscreen
    int nextW = 0, nextH = 0;          // the size the next window opens at, as start-up was told it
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
    internal::forgetInput();
    if (s.crosshairOn) SDL_SetCursor(SDL_GetDefaultCursor());
    if (s.crosshair) SDL_FreeCursor(s.crosshair);
    s.crosshair = nullptr;
    s.crosshairOn = false;
}

// The size the window had when it was last closed (as start-up tells it), or 1136 x 640 points (the largest size of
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
    const int savedW = st().nextW, savedH = st().nextH;
    if (savedW <= 0 || savedH <= 0) return;  // never saved (or damaged): the default
    w = std::max(savedW, kMinWindowW);
    h = std::max(savedH, kMinWindowH);
    if (haveUsable) {
        w = std::min(w, std::max(usable.w, kMinWindowW));
        h = std::min(h, std::max(usable.h, kMinWindowH));
    }
}

// The game's icon; a missing or broken picture is logged once.
void setWindowIcon(SDL_Window* window, const std::string& path) {
#ifdef __EMSCRIPTEN__  // web: the page has its own icon; nothing to decode
    return;
#endif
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

bool openWindow(const std::string& title, const std::string& iconPath) {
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
    markStartStep("video");
    int w = 0, h = 0;
    initialWindowSize(w, h);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __EMSCRIPTEN__
    // web: the only accelerated renderer is OpenGL ES (WebGL); a window made without the flag is
    // made again by the renderer, which costs the start a second canvas set-up.
    flags |= SDL_WINDOW_OPENGL;
#endif
    s.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!s.window) {
        log::writef("platform: cannot open a window: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    s.windowedW = w;
    s.windowedH = h;
    markStartStep("window");
    // Controllers plugged in before the start arrive as device-added events like later ones.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        log::writef("platform: no game controllers: %s", SDL_GetError());
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!s.renderer) {
        log::writef("platform: no accelerated renderer (%s), using the software one", SDL_GetError());
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
#ifdef __EMSCRIPTEN__  // web: its picture is the window's size in points (WebLoop.cpp)
        if (s.renderer) web::canvasAtWindowSize();
#endif
    }
    if (!s.renderer) {
        log::writef("platform: cannot create a renderer: %s", SDL_GetError());
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Only now: a renderer may have created the window anew (for OpenGL), without these.
#ifndef __EMSCRIPTEN__  // web: the window is the page's canvas, as small as the page shows it
    SDL_SetWindowMinimumSize(s.window, kMinWindowW, kMinWindowH);
#endif
    setWindowIcon(s.window, iconPath);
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
    s.titleExtended = false;
    markStartStep("renderer");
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

void setNextWindowSize(int w, int h) {
    st().nextW = w;
    st().nextH = h;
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
#ifdef __EMSCRIPTEN__  // web: the page's game area, not SDL's canvas (WebLoop.cpp)
    if (s.window) web::setFullscreen(on);
    return;
#endif
    if (!s.window || on == isFullscreen()) return;
    if (SDL_SetWindowFullscreen(s.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        log::writef("platform: cannot switch fullscreen: %s", SDL_GetError());
}

bool isFullscreen() {
    State& s = st();
#ifdef __EMSCRIPTEN__  // web
    return s.window && web::isFullscreen();
#endif
    return s.window && (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

namespace internal {

SDL_Window* window() { return st().window; }

void windowResized(int w, int h) {
    State& s = st();
    if (s.window && !(SDL_GetWindowFlags(s.window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED))) {
        s.windowedW = w;
        s.windowedH = h;
    }
}

void showTitleWith(const std::string& suffix) {
    State& s = st();
    if (!s.window || (suffix.empty() && !s.titleExtended)) return;
    SDL_SetWindowTitle(s.window, (s.title + suffix).c_str());
    s.titleExtended = !suffix.empty();
}

}  // namespace internal
}  // namespace engine::platform
