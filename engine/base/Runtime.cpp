/*
 * Brings the engine up, runs it in a window and takes it down again. start() prepares log, files,
 * settings, clock, screen and audio before the application launches. runWindowed() then gives the
 * platform loop its hooks, which tick and draw the director, queue touches and pass on background
 * changes. shutdown() saves the settings before it releases anything.
 */
#include "engine/base/Runtime.h"

#include <sys/stat.h>

#include <cerrno>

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

// mkdir -p
bool makeFolders(const std::string& path) {
    // Starting at 1 skips the slash of an absolute path. "a/b" makes "a" at index 1, then "a/b" at
    // the end.
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    // EEXIST also comes back for a plain file, so the result must be checked to be a folder.
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool start(Application& app, const Options& options) {
    log::setVerbose(options.verbose);
    // A script's `log` shows every line from the start, the recovery of the saved progress included.
    if (options.headless) log::setCapture(true);
    files::setRoot(options.assetsDir);
    std::string dataDir = options.dataDir.empty() ? platform::prefPath() : options.dataDir;
    if (!dataDir.empty() && !makeFolders(dataDir)) {
        log::writef("cannot create the data folder %s: progress is kept for this run only", dataDir.c_str());
        // An empty path takes the branch without a store below, so the game still starts.
        dataDir.clear();
    }
    if (dataDir.empty()) {
        log::write("no data folder: progress is kept for this run only");
    } else {
        settings().open(dataDir);
    }
    if (options.headless) {
        // The argument is evaluated before the switch, so with no given time the virtual clock
        // starts from the current one.
        clock::useVirtual(options.clockMicros ? *options.clockMicros : clock::nowMicros());
        if (!platform::openHeadless()) {
            log::write("cannot open the headless screen");
            return false;
        }
        view::markHeadless();
        audio::open(true);
        audio::setRecording(true);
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
    hooks.background = [&app] { enterBackground(app); };
    hooks.foreground = [&app] { enterForeground(app); };
    platform::runLoop(hooks);
    return 0;
}

void enterBackground(Application& app) {
    settings().flush();  // a player may never come back: make the progress durable now
    app.applicationDidEnterBackground();
}

void enterForeground(Application& app) { app.applicationWillEnterForeground(); }

bool shutdown() {
    // With no store open there is nothing to lose, which counts as saved.
    const bool saved = !settings().isOpen() || settings().flush();
    if (!saved) log::write("the progress of this run could not be saved");
    if (settings().isOpen()) {
        // Read after the flush above, so the figures include that last write.
        const SaveStats& s = settings().stats();
        log::writef("settings: this run saved %llu journal record(s) and %llu snapshot(s), %llu bytes, %llu sync(s), "
                    "in %.1f ms", static_cast<unsigned long long>(s.records), static_cast<unsigned long long>(s.folds),
                    static_cast<unsigned long long>(s.bytesWritten), static_cast<unsigned long long>(s.syncs),
                    static_cast<double>(s.micros) / 1000.0);
    }
    director::end();
    textures::clear();
    audio::close();
    platform::close();
    return saved;
}

}  // namespace engine::runtime
