// Internal to engine/platform, browser build only: the loop the browser calls once a frame, and
// what it takes from Platform.cpp (that file's __EMSCRIPTEN__ block).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/Platform.h"

namespace engine::platform::web {

// WebLoop.cpp
void runLoop(const LoopHooks& hooks);  // One iteration each browser frame, from now on; returns at once
void setFullscreen(bool on);           // The page's game area in or out of fullscreen
bool isFullscreen();                   // Fullscreen, or asked for and not refused yet

// Platform.cpp
void pumpEvents(const LoopHooks& hooks);  // Deliver SDL's queued events through the hooks
bool animating();                          // Whether ticks and drawing are on
bool statsWanted();                        // Frame statistics asked for (F3)
void showStats(double fps, std::vector<int64_t>& intervalsUs, double tickMs, double drawMs);  // In the title
void hideStats();                          // The plain title again

}  // namespace engine::platform::web
