// The folders of the user and of the program: where the game keeps its progress and where it runs
// from.
#include "engine/platform/Platform.h"

#include <SDL.h>

#include <string>

#include "engine/base/Log.h"
#ifdef __EMSCRIPTEN__  // web
#include "engine/platform/WebHooks.h"
#endif

namespace engine::platform {

std::string prefPath(const std::string& folder) {
    // One folder named as the application asks (the game's program name). Earlier builds passed
    // SDL the organisation/application pair as the same name twice, so their save sits one level
    // deeper: the settings store reads it from there (engine/store/OldLayouts.h).
    char* p = SDL_GetPrefPath("", folder.c_str());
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

std::string storageAdvice() {
#ifdef __EMSCRIPTEN__  // web: the browser's storage (WebFileSystem.cpp)
    return web::storageAdvice();
#else
    return "is the disk full, or the folder read-only?";
#endif
}

}  // namespace engine::platform
