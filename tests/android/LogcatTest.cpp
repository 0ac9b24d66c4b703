// The engine's log in the Android build, compiled here with __ANDROID__ against a stand-in for
// <android/log.h>: every line reaches logcat whole, under the game's tag, verbose or not, and a
// line is data, never a format (a '%' in a file name must not read the stack).
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include <android/log.h>

#include "engine/base/Log.h"

namespace {

struct LogcatLine {
    int priority;
    std::string tag;
    std::string text;
};
std::vector<LogcatLine> gLogcat;

int failures = 0;

void expect(bool ok, const std::string& what) {
    if (!ok) {
        std::printf("FAILED: %s\n", what.c_str());
        ++failures;
    }
}

}  // namespace

extern "C" int __android_log_print(int priority, const char* tag, const char* format, ...) {
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    gLogcat.push_back({priority, tag, text});
    return 1;
}

int main() {
    namespace log = engine::log;
    const std::string tricky = "missing picture: 100%s %n %d.png";
    log::write("settings: loaded 22 value(s)");
    log::write(tricky);
    log::writef("audio: %d channels", 24);
    log::write(std::string_view("cut here|not this").substr(0, 8));
    log::setVerbose(true);
    log::write("verbose too");

    const std::vector<std::string> want = {"settings: loaded 22 value(s)", tricky, "audio: 24 channels", "cut here",
                                           "verbose too"};
    expect(gLogcat.size() == want.size(),
           "logcat got " + std::to_string(gLogcat.size()) + " lines, not " + std::to_string(want.size()));
    for (size_t i = 0; i < gLogcat.size() && i < want.size(); ++i) {
        expect(gLogcat[i].text == want[i], "line " + std::to_string(i) + " is \"" + gLogcat[i].text + "\", not \"" +
                                               want[i] + "\"");
        expect(gLogcat[i].tag == "torqal", "line " + std::to_string(i) + " has the tag " + gLogcat[i].tag);
        expect(gLogcat[i].priority == ANDROID_LOG_INFO, "line " + std::to_string(i) + " has priority " +
                                                            std::to_string(gLogcat[i].priority));
    }
    if (failures) return 1;
    std::printf("logcat: every line arrived whole\n");
    return 0;
}
