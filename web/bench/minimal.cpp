// The yardstick of the browser figures: the smallest SDL page, built with the game's flags, that
// opens its canvas as the game does and draws one frame. Navigation to that frame against
// navigation to the game's first title frame is the start-up ratio (web/figures).
#include <SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

namespace {

SDL_Renderer* gRenderer = nullptr;

EM_BOOL drawOnce(double, void*) {
    SDL_SetRenderDrawColor(gRenderer, 20, 40, 80, 255);
    SDL_RenderClear(gRenderer);
    SDL_RenderPresent(gRenderer);
    EM_ASM({ document.documentElement.dataset.torqalTitle = String(performance.now()); });
    return EM_FALSE;  // one frame
}

}  // namespace

int main(int, char**) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1136, 640,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL);
    gRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!gRenderer) gRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!gRenderer) return 1;
    SDL_RenderSetLogicalSize(gRenderer, 1136, 640);
    emscripten_request_animation_frame_loop(drawOnce, nullptr);
    return 0;
}
