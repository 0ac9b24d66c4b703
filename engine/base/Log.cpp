/*
 * Sends each debug line to logcat on Android, to stderr when verbose and to a buffer while capture
 * is on; writef() formats its text and takes the same path.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>

#if defined(__ANDROID__)
#include <android/log.h>
#endif

namespace engine::log {
namespace {

bool gVerbose = false;
bool gCapture = false;
std::vector<std::string> gCaptured;

}  // namespace

void write(std::string_view line) {
#if defined(__ANDROID__)
    // An app's standard error goes nowhere: every line goes to logcat (`adb logcat -s torqal`).
    __android_log_print(ANDROID_LOG_INFO, "torqal", "%.*s", static_cast<int>(line.size()), line.data());
#endif
    if (gVerbose) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
    if (gCapture) {
        gCaptured.emplace_back(line);
    }
}

void writef(const char* format, ...) {
    // Text beyond 1023 bytes is cut off, as vsnprintf keeps room for the ending null.
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    write(buffer);
}

void setVerbose(bool on) { gVerbose = on; }
void setCapture(bool on) {
    gCapture = on;
    // Lines not taken yet are dropped.
    if (!on) gCaptured.clear();
}

std::vector<std::string> takeCaptured() {
    std::vector<std::string> out;
    // The swap leaves the buffer empty for the next call.
    out.swap(gCaptured);
    return out;
}

}  // namespace engine::log
