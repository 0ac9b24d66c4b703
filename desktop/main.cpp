// The desktop program: play in a window, or run a script headless.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "app/AppDelegate.h"
#include "engine/base/Runtime.h"
#include "engine/driver/Driver.h"
#include "engine/driver/ScriptParse.h"
#include "engine/platform/Platform.h"

namespace {

const char* kUsage =
    "usage: torqal [--verbose] [--data-dir DIR] [--assets DIR] [--fullscreen]\n"
    "       torqal --headless --script FILE|- [--data-dir DIR] [--assets DIR] [--clock SECONDS] [--verbose]\n"
    "       torqal --help | --version\n";

void printHelp() {
    std::cout << "TORQAL " << TORQAL_VERSION << ": fire nets at the monsters, catch them, win the levels.\n\n"
              << kUsage
              << "\nOptions:\n"
                 "  --headless         no window and no sound device; needs --script\n"
                 "  --script FILE      run the commands of FILE (- for standard input)\n"
                 "  --data-dir DIR     where the settings file lives (default: the user's data folder)\n"
                 "  --assets DIR       asset root (default: the installed or source assets/)\n"
                 "  --clock SECONDS    start of the virtual wall clock, epoch seconds (headless)\n"
                 "  --verbose          print the debug log to standard error\n"
                 "  --help, --version  print this help or the version and exit\n\n"
                 "In a window: F11 or Alt+Enter toggles fullscreen.\n\n"
              << engine::driver::commandHelp();
}

int usageError(const std::string& what) {
    std::cerr << "torqal: " << what << "\n" << kUsage;
    return 2;
}

bool isDirectory(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string executableDir() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string path(buf, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/'));
}

std::string findAssets() {
    std::string exe = executableDir();
    for (const std::string& candidate : {exe + "/assets", exe + "/../share/torqal/assets",
                                         std::string(TORQAL_SOURCE_ASSETS)})
        if (isDirectory(candidate)) return candidate;
    return "assets";
}

}  // namespace

int main(int argc, char** argv) {
    engine::runtime::Options options;
    std::string script;
    bool fullscreen = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            printHelp();
            return 0;
        } else if (arg == "--version") {
            std::cout << "torqal " << TORQAL_VERSION << "\n";
            return 0;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--fullscreen") {
            fullscreen = true;
        } else if (arg == "--script") {
            if (!value(script)) return usageError("--script needs a file name");
        } else if (arg == "--data-dir") {
            if (!value(options.dataDir)) return usageError("--data-dir needs a folder");
        } else if (arg == "--assets") {
            if (!value(options.assetsDir)) return usageError("--assets needs a folder");
        } else if (arg == "--clock") {
            std::string text;
            if (!value(text)) return usageError("--clock needs epoch seconds");
            try {
                options.clockMicros = engine::driver::parseClockMicros(text, "--clock");
            } catch (const engine::driver::ScriptError& e) {
                return usageError(e.what);
            }
        } else {
            return usageError("unknown option: " + arg);
        }
    }
    if (options.headless != !script.empty())
        return usageError(options.headless ? "--headless needs --script FILE" : "--script needs --headless");
    if (!options.assetsDir.empty() && !isDirectory(options.assetsDir))
        return usageError("no such asset folder: " + options.assetsDir);
    if (options.assetsDir.empty()) options.assetsDir = findAssets();

    std::ifstream file;
    if (options.headless && script != "-") {
        if (!isDirectory(script)) file.open(script);
        if (!file.is_open()) {
            std::cerr << "torqal: cannot read the script " << script << "\n";
            return 2;
        }
    }
    if (!options.headless && !engine::platform::hasDisplay()) {
        std::cerr << "torqal: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset).\n"
                     "Play it on a desktop session, or run it headless with a script:\n"
                     "  torqal --headless --script FILE   (see torqal --help for the commands)\n";
        return 1;
    }

    AppDelegate app;
    if (!engine::runtime::start(app, options)) {
        std::cerr << "torqal: the game could not start" << (options.verbose ? "" : " (run with --verbose for details)")
                  << "\n";
        engine::runtime::shutdown();
        return 1;
    }
    int status = 0;
    if (options.headless) {
        std::istream& in = script == "-" ? std::cin : file;
        status = engine::driver::runScript(app, in, std::cout, std::cerr);
    } else {
        if (fullscreen) engine::platform::toggleFullscreen();
        status = engine::runtime::runWindowed(app);
    }
    engine::runtime::shutdown();
    return status;
}
