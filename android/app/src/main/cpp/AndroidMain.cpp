// The game's entry point inside SDL's Android activity, which looks SDL_main up in libmain.so
// and runs it on the game's own thread. The desktop's counterpart is desktop/main.cpp.
#include <cstdlib>

#include "app/AppDelegate.h"
#include "engine/runtime/Runtime.h"

extern "C" __attribute__((visibility("default"))) int SDL_main(int argc, char* argv[]);

int SDL_main(int, char*[]) {
    // The window is resizable on the desktop, which would let SDL turn the activity upright:
    // keep it landscape (SDL reads its hints from the environment).
    setenv("SDL_IOS_ORIENTATIONS", "LandscapeLeft LandscapeRight", 0);

    engine::runtime::Options options;
    options.assetsDir = "";  // relative names: the APK's own assets
    // options.dataDir stays "": the app's internal storage, from SDL_GetPrefPath.
    AppDelegate app;
    if (!engine::runtime::start(app, options)) {
        engine::runtime::shutdown();
        return 1;
    }
    const int status = engine::runtime::runWindowed(app);
    engine::runtime::shutdown();
    return status;
}
