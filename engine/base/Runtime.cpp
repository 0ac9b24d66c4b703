#include "engine/base/Runtime.h"

#include "engine/assets/FileUtils.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/Audio.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Director.h"
#include "engine/store/SettingsStore.h"

namespace engine::runtime {
namespace {

bool gHeadless = false;

}  // namespace

bool start(Application& app, const Options& options) {
    log::setVerbose(options.verbose);
    gHeadless = options.headless;
    files::setRoot(options.assetsDir);
    std::string dataDir = options.dataDir.empty() ? platform::prefPath() : options.dataDir;
    if (dataDir.empty()) {
        log::write("no data folder: progress is kept for this run only");
    } else {
        settings().open(dataDir);
    }
    if (options.headless) {
        clock::useVirtual(options.clockMicros ? *options.clockMicros : clock::nowMicros());
        if (!platform::openHeadless()) {
            log::write("cannot open the headless screen");
            return false;
        }
        view::markHeadless();
        audio::open(true);
        audio::setRecording(true);
        log::setCapture(true);
    } else {
        audio::open(false);
    }
    app.initGLContextAttrs();
    if (!app.applicationDidFinishLaunching()) return false;
    return view::exists();
}

int runWindowed(Application& app) {
    platform::LoopHooks hooks;
    hooks.tick = [] { director::tick(); };
    hooks.draw = [] { director::drawScene(); };
    hooks.touch = [](TouchPhase phase, int id, float x, float y) { touch::enqueue(phase, id, {x, y}); };
    hooks.background = [&app] { app.applicationDidEnterBackground(); };
    hooks.foreground = [&app] { app.applicationWillEnterForeground(); };
    platform::runLoop(hooks);
    return 0;
}

void shutdown() {
    settings().flush();
    director::end();
    textures::clear();
    audio::close();
    platform::close();
}

}  // namespace engine::runtime
