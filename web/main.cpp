// The browser program. The page (web/page/) mounts the save, loads the assets and calls main()
// with the options the desktop program takes: none but --data-dir to play on the canvas, or
// --headless --script FILE [--clock SECONDS] to run a driver script exactly as the desktop does.
#include <emscripten/emscripten.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "app/AppDelegate.h"
#include "engine/audio/Audio.h"
#include "engine/runtime/Runtime.h"
#include "engine/driver/Driver.h"
#include "engine/driver/ScriptParse.h"
#include "engine/platform/WebPage.h"
#include "engine/scene/Director.h"
#include "engine/scene/SaveNotice.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"

namespace {

// The browser's loop outlives main(): the application is never destroyed.
AppDelegate& app() {
    static AppDelegate* instance = new AppDelegate();
    return *instance;
}

// The page's form of the desktop's usage lines: its address takes the options.
const char* kUsage =
    "usage: index.html                  (to play)\n"
    "       index.html?script=URL[&clock=SECONDS][&data=NAME|memory][&verbose]\n";

int usageError(const std::string& what) {
    std::cerr << "torqal: " << what << "\n" << kUsage;
    return 2;
}

std::string jsonText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out + "\"";
}

// A script's run, reported to the page once its save has reached the browser's storage.
int runScript(const engine::runtime::Options& options, const std::string& script) {
    std::ifstream file(script);
    if (!file.is_open()) {
        std::cerr << "torqal: cannot read the script " << script << "\n";
        return 2;
    }
    if (!engine::runtime::start(app(), options)) {
        std::cerr << "torqal: the game could not start (run with --verbose for details)\n";
        engine::runtime::shutdown();
        return 1;
    }
    int status = engine::driver::runScript(app(), file, std::cout, std::cerr);
    if (!engine::runtime::shutdown()) {
        std::cerr << "torqal: the progress could not be saved (run with --verbose for details)\n";
        if (status == 0) status = 1;
    }
    return status;
}

}  // namespace

// What the page's tests and its own code ask of the running game.
extern "C" {

// The driver's `stat` line with the save notice and where it is drawn:
// {"scene":...,"clock":...,"notice":"...","noticeArea":[x,y,w,h]}.
EMSCRIPTEN_KEEPALIVE const char* torqal_state() {
    static std::string line;
    engine::Scene* scene = engine::director::getRunningScene();
    engine::Node* layer = scene ? scene->getLayer() : nullptr;
    line = "{\"scene\":" + jsonText(layer ? layer->typeName() : (scene ? scene->typeName() : ""));
    for (const auto& [name, value] : app().describeState()) line += "," + jsonText(name) + ":" + value;
    line += ",\"frame\":" + std::to_string(engine::director::frameCount());
    line += ",\"notice\":" + jsonText(engine::saveNotice::text());
    const engine::Rect area = engine::saveNotice::area();  // design units, origin bottom left
    line += ",\"noticeArea\":[" + std::to_string(area.minX()) + "," + std::to_string(area.minY()) + "," +
            std::to_string(area.size.width) + "," + std::to_string(area.size.height) + "]}";
    return line.c_str();
}

// Whether the sound is held (a lost focus or a hidden page), as the driver's `pauseaudio` says.
EMSCRIPTEN_KEEPALIVE int torqal_audio_held() { return engine::audio::isHeld() ? 1 : 0; }

// The page has made the sound's context (after the first picture, off the start's path): the
// sound device opens on it, and the music the title asked for starts.
EMSCRIPTEN_KEEPALIVE void torqal_open_sound() { engine::audio::open(false); }

// A saved key, as the driver's `get` reads it.
EMSCRIPTEN_KEEPALIVE int torqal_get(const char* key) { return engine::settings().getInt(key ? key : ""); }

}  // extern "C"

int main(int argc, char** argv) {
    engine::runtime::Options options;
    options.assetsDir = "/assets";
    std::string script;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--script" && hasValue) {
            script = argv[++i];
        } else if (arg == "--data-dir" && hasValue) {
            options.dataDir = argv[++i];
        } else if (arg == "--clock" && hasValue) {
            try {
                options.clockMicros = engine::driver::parseClockMicros(argv[++i], "--clock");
            } catch (const engine::driver::ScriptError& e) {
                return engine::web::finished(usageError(e.what));
            }
        } else {
            return engine::web::finished(usageError("unexpected argument: " + arg));
        }
    }
    if (options.headless != !script.empty())
        return engine::web::finished(usageError("--headless and --script go together"));
    if (options.headless) return engine::web::finished(runScript(options, script));

    options.soundLater = true;  // torqal_open_sound()
    if (!engine::runtime::start(app(), options)) {
        std::cerr << "torqal: the game could not start\n";
        engine::runtime::shutdown();
        return engine::web::finished(1);
    }
    return engine::runtime::runWindowed(app());  // the browser calls the loop from now on
}
