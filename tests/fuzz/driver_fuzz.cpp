// Whole scripts through the driver, on an engine with an empty scene and no game: every
// command is read and run (touches, clock, saved keys, tree, ...) and a bad line must end the
// script with `error: line N: ...` and status 2, never a crash. The harness keeps the run
// short and harmless: a script asking for more than kMaxFrames frames in all is skipped, and
// `screenshot` lines are replaced by `stat`, so nothing is written to the disk.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "engine/runtime/Application.h"
#include "engine/base/Clock.h"
#include "engine/driver/Driver.h"
#include "engine/driver/ScriptParse.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace engine::driver;

namespace {

constexpr long long kMaxFrames = 600;

class NoGame : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { director::stopAnimation(); }
    void applicationWillEnterForeground() override { director::startAnimation(); }
};

// The frames a line asks for (0 when none or when the driver will reject it).
long long framesOf(const std::vector<std::string>& w) {
    try {
        if (w.size() == 2 && w[0] == "frames") return parseFrames(w[1]);
        if (w.size() == 2 && w[0] == "seconds") return parseSecondsAsFrames(w[1]);
    } catch (const ScriptError&) {
    }
    return 0;
}

// The script as the harness lets it run, or "" to skip it.
std::string harmless(const std::string& text, bool& skip) {
    std::istringstream in(text);
    std::string out, line;
    long long frames = 0;
    while (std::getline(in, line)) {
        try {
            std::vector<std::string> words = splitWords(line);
            frames += framesOf(words);
            if (!words.empty() && words[0] == "screenshot") line = "stat";
        } catch (const ScriptError&) {
            // the driver rejects this line itself
        }
        if (frames > kMaxFrames) {
            skip = true;
            return {};
        }
        out += line + '\n';
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        director::runWithScene(Scene::create());
        return true;
    }();
    (void)ready;
    bool skip = false;
    std::string script = harmless(std::string(reinterpret_cast<const char*>(data), size), skip);
    if (skip) return 0;
    clock::useVirtual(1767225600LL * 1000000);
    director::startAnimation();
    NoGame app;
    std::istringstream in(script);
    std::ostringstream out, err;
    int status = runScript(app, in, out, err);
    FUZZ_REQUIRE(status == 0 || status == 2);
    if (status == 2) FUZZ_REQUIRE(err.str().rfind("error: line ", 0) == 0);
    else FUZZ_REQUIRE(err.str().empty());
    return 0;
}
