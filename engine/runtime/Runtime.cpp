#include "engine/runtime/Runtime.h"

#include <cstdio>
#include <cstdlib>

#include "engine/assets/FileUtils.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/Audio.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Keys.h"
#include "engine/input/Pointer.h"
#include "engine/input/Touch.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/Recorder.h"
#include "engine/scene/Director.h"
#include "engine/store/OldLayouts.h"
#include "engine/store/SettingsStore.h"

namespace engine::runtime {
namespace {

// Opens the saved progress in dataDir (the store makes the folder; one an earlier build kept
// deeper in the user's folder is read from there). False when another game holds it: said on
// standard error and, in a window, in a box, before anything of it was read or written.
bool openSettings(const Application& app, const std::string& dataDir, bool userFolder, bool headless) {
    if (dataDir.empty()) {
        log::write("no data folder: progress is kept for this run only");
        return true;
    }
    const std::string movedFrom = userFolder ? store::movedFolderOf(dataDir) : std::string();
    if (settings().open(dataDir, movedFrom) != SettingsStore::Opened::InUse) return true;
    const std::string message = "The saved progress in " + dataDir + " is in use by another " + app.title() +
                                " that is running. Close that one first.";
    std::fprintf(stderr, "%s: %s\n", app.programName().c_str(), message.c_str());
    if (!headless) platform::showErrorBox(app.title(), message);
    return false;
}

// A recorded play sets the clock anew when it falls this far behind the system's (the loop
// dropped time after a stall, or ran no ticks in the background) or runs this far ahead.
constexpr int64_t kClockBehindMicros = 100000;
constexpr int64_t kClockAheadMicros = 250000;

// The window opens at the size it had when the game last closed, kept with the progress.
const char* const kWindowWidthKey = "engine.window.width";
const char* const kWindowHeightKey = "engine.window.height";

bool gFocused = true;
int gWindowKeys = 0;
Application* gApp = nullptr;  // the application of the last start, asked for the window keys

// The keys of the window itself, asked before the game's: fullscreen and frame statistics.
bool windowKey(const KeyEvent& key) {
    if (!key.down) return false;
    if (key.is("F11") || (key.is("Return") && key.alt)) {
        if (!gApp || !gApp->applicationToggleFullscreen()) platform::toggleFullscreen();
        return true;
    }
    if (key.is("F3")) {
        director::setDisplayStats(!director::isDisplayStats());
        return true;
    }
    return false;
}

// While recording, the game reads a virtual clock stepped 1/60 s a tick, so a replay reads the
// same; it is set to the system's (and the script says so) when the two drift apart.
void followSystemClock() {
    const int64_t system = clock::systemMicros();
    const int64_t drift = system - clock::nowMicros();
    if (drift > kClockBehindMicros || drift < -kClockAheadMicros) {
        clock::setVirtual(system);
        recorder::noteClock(system);
    }
}

// Keeps the window's size outside fullscreen for the next start.
void keepWindowSize() {
    int w = 0, h = 0;
    if (!platform::windowedSize(w, h)) return;
    settings().setInt(kWindowWidthKey, w);
    settings().setInt(kWindowHeightKey, h);
    log::writef("platform: the next window opens at %dx%d points", w, h);
}

}  // namespace

bool start(Application& app, const Options& options) {
    gApp = nullptr;  // until the start has succeeded: a failed one leaves no application behind
    log::setVerbose(options.verbose);
    // A script's `log` shows every line from the start, the recovery of the saved progress included.
    if (options.headless) log::setCapture(true);
    files::setRoot(options.assetsDir);
    const std::string dataDir = options.dataDir.empty() ? platform::prefPath(app.programName()) : options.dataDir;
    if (!openSettings(app, dataDir, options.dataDir.empty(), options.headless)) return false;
    platform::markStartStep("settings");  // the saved progress is read
    if (!options.recordFile.empty() && !options.headless) {
        const int64_t now = clock::systemMicros();
        std::string error;
        // The copy the replay starts from holds what the store read (an earlier build's folder, maybe).
        const std::string saved = settings().isOpen() ? settings().loadedFrom() : dataDir;
        if (!recorder::start(options.recordFile, saved, now, app.programName(), error)) {
            std::fprintf(stderr, "%s: cannot record: %s\n", app.programName().c_str(), error.c_str());
            return false;
        }
        clock::useVirtual(now);
        input::setObserver([](const input::Event& e) { recorder::note(input::scriptLine(e)); });
    }
    if (!gWindowKeys) gWindowKeys = keys::addGlobalHandler(windowKey);
    platform::setNextWindowSize(settings().getInt(kWindowWidthKey), settings().getInt(kWindowHeightKey));
    if (options.headless) {
        clock::useVirtual(options.clockMicros ? *options.clockMicros : clock::nowMicros());
        if (!platform::openHeadless()) {
            log::write("cannot open the headless screen");
            return false;
        }
        view::markHeadless();
        audio::open(true);
        audio::setRecording(true);
    } else if (!options.soundLater) {
        audio::open(false);
    }
    if (!app.applicationDidFinishLaunching() || !view::exists()) return false;
    gApp = &app;
    return true;
}

int runWindowed(Application& app) {
    using input::enqueue;
    platform::LoopHooks hooks;
    hooks.tick = [] {
        if (recorder::active()) followSystemClock();
        director::tick();
    };
    hooks.draw = [] {
        director::drawScene();
        pointer::draw();
    };
    hooks.prepare = [] { director::prepareDrawing(); };
    hooks.touch = [](TouchPhase phase, int id, float x, float y) { enqueue(input::touchEvent(phase, id, {x, y})); };
    hooks.key = [](const std::string& name, bool down, bool alt) {
        enqueue(input::keyEvent(KeySource::Keyboard, name, down, alt));
    };
    hooks.wheel = [](const std::string& name, bool down) { enqueue(input::keyEvent(KeySource::Wheel, name, down)); };
    hooks.pointer = [](float x, float y) { enqueue(input::pointerEvent({x, y})); };
    hooks.padButton = [](const std::string& b, bool down) { enqueue(input::padButtonEvent(b, down)); };
    hooks.padAxis = [](const std::string& axis, float v) { enqueue(input::padAxisEvent(axis, v)); };
    hooks.padRemoved = [&app] { controllerRemoved(app); };
    hooks.focus = [&app](bool focused) { setFocus(app, focused); };
    hooks.background = [&app] { enterBackground(app); };
    hooks.foreground = [&app] { enterForeground(app); };
    platform::runLoop(hooks);
    return 0;
}

void enterBackground(Application& app) {
    input::deliverKept();  // what arrived before it happened first, so that it is cancelled too
    recorder::note("background");
    touch::cancelAll();     // held presses never see their end
    pointer::releaseAll();
    settings().flush();  // a player may never come back: make the progress durable now
    app.applicationDidEnterBackground();
}

void enterForeground(Application& app) {
    recorder::note("foreground");
    app.applicationWillEnterForeground();
}

void setFocus(Application& app, bool focused) {
    if (focused == gFocused) return;
    gFocused = focused;
    if (!focused) input::deliverKept();
    recorder::note(focused ? "focus gained" : "focus lost");
    if (!focused) {
        touch::cancelAll();
        pointer::releaseAll();
        audio::pauseAll();
        app.applicationDidLoseFocus();
    } else {
        app.applicationDidGainFocus();
        audio::resumeAll();
    }
}

void controllerRemoved(Application& app) {
    input::deliverKept();
    recorder::note("padremoved");
    pointer::releaseAll();
    app.applicationControllerRemoved();
}

bool shutdown() {
    gApp = nullptr;
    recorder::finish();
    input::setObserver(nullptr);
    input::clearQueue();
    keepWindowSize();
    const bool saved = !settings().isOpen() || settings().flush();
    if (!saved) log::write("the progress of this run could not be saved");
    if (settings().isOpen()) {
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
    view::close();
    return saved;
}

}  // namespace engine::runtime
