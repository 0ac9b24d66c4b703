#include "engine/platform/MessageBox.h"

#include <SDL.h>

namespace engine::platform {

bool showErrorBox(const std::string& title, const std::string& text) {
    // SDL allows it before SDL_Init and without a window of the game's.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace engine::platform
