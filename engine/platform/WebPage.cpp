// The browser build's calls between the game and its page (web/page/).
#include "engine/platform/WebPage.h"

#include <emscripten/emscripten.h>

#include <iostream>

#include "engine/store/SettingsStore.h"

namespace engine::web {

int finished(int status) {
    std::cout.flush();
    std::cerr.flush();
    EM_ASM({ Module.torqalFinished($0); }, status);
    return status;
}

}  // namespace engine::web

extern "C" {

// The page is being hidden or closed: what is unsaved goes to the browser's storage now.
EMSCRIPTEN_KEEPALIVE void torqal_flush() {
    if (engine::settings().isOpen()) engine::settings().flush();
}

}  // extern "C"
