// Internal to engine/platform, browser build only: the loop the browser calls once a frame, and
// the page's fullscreen, which Loop.cpp and Window.cpp hand over to under __EMSCRIPTEN__.
#pragma once

#include "engine/platform/Platform.h"

namespace engine::platform::web {

void runLoop(const LoopHooks& hooks);  // One pass of the loop (loopStep) each browser frame, from now on; returns at once
void setFullscreen(bool on);           // The page's game area in or out of fullscreen
bool isFullscreen();                   // Fullscreen, or asked for and not refused yet

}  // namespace engine::platform::web
