// SDL's events translated into the loop's hooks: one touch at a time from the mouse or the first
// finger, keys by SDL's names (the Android back key is Escape), a press and release a wheel
// notch, controllers plugged in and out, the lifecycle and the focus.
#include "engine/platform/PlatformInternal.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Platform.h"

namespace engine::platform {
namespace {

using internal::kDesignH;
using internal::kDesignW;

constexpr float kAxisStep = 1.0f / 256;  // controller axes are passed on in steps of this size

struct State {
    bool inBackground = false;

    // One touch at a time, as the battle expects: the mouse button or the first finger down.
    enum class Primary { None, Mouse, Finger } primary = Primary::None;
    SDL_FingerID finger = 0;
    float pointerX = -1, pointerY = -1;  // where the last pointer hook put the pointer

    std::vector<SDL_GameController*> controllers;
    std::vector<std::pair<std::string, float>> axes;  // last value sent for each axis
};

// Built before main(), so that it outlives the exit hook that closes the window (and with it
// the controllers).
State gState;

State& st() { return gState; }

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
        internal::windowResized(e.window.data1, e.window.data2);
        break;
    default:
        break;
    }
}

}  // namespace

namespace internal {

void handleEvent(const SDL_Event& e, const LoopHooks& hooks) {
    switch (e.type) {
        case SDL_QUIT:
            requestQuit();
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

void forgetInput() {
    State& s = st();
    s.primary = State::Primary::None;
    s.inBackground = false;
    for (SDL_GameController* c : s.controllers) SDL_GameControllerClose(c);
    s.controllers.clear();
    s.axes.clear();
}

}  // namespace internal
}  // namespace engine::platform
