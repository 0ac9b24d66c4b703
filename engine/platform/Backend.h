// Internal to engine/platform: the SDL objects that Graphics.cpp shares with Window.cpp and Loop.cpp.
// Nothing outside this folder includes it.
#pragma once

#include <SDL.h>

#include <string>

#include "engine/platform/Graphics.h"

namespace engine {

// A texture as the backend keeps it. `sdl` becomes nullptr when its renderer is released.
class Texture {
public:
    SDL_Texture* sdl = nullptr;
    int w = 0, h = 0;
    bool opaque = false;  // every pixel fully opaque: drawn untinted, it is copied, not blended
};

namespace gfx::backend {

enum class Target { None, Window, Headless };

void attach(Target target, SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface,
            bool vsync);                   // Start drawing with a new renderer
void detach();                             // Release every texture and font of the renderer
Target target();                           // What is attached
bool hasVsync();                           // Whether presenting waits for the display
void logOnce(const std::string& key, const std::string& line);  // A log line once per key

}  // namespace gfx::backend
}  // namespace engine
