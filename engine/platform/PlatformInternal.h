// Internal to engine/platform: what its window, event and loop files ask of one another.
// Nothing outside this folder includes it.
#pragma once

#include <SDL.h>

#include <string>

#include "engine/base/DesignSize.h"
#include "engine/platform/Platform.h"

namespace engine::platform::internal {

inline constexpr int kDesignW = kDesignWidth;  // the design screen (engine/base/DesignSize.h)
inline constexpr int kDesignH = kDesignHeight;

// Window.cpp
SDL_Window* window();                            // The open window; nullptr headless or closed
void windowResized(int w, int h);                // SDL reports a new size: kept unless fullscreen or minimised
void showTitleWith(const std::string& suffix);   // The window's title followed by suffix; "" for the title alone

// Events.cpp
void handleEvent(const SDL_Event& e, const LoopHooks& hooks);  // One SDL event into the hooks
void pumpEvents(const LoopHooks& hooks);                       // Every event waiting, in order
void forgetInput();                              // The window or surface is released: no press held, no controller open

}  // namespace engine::platform::internal
