// The desktop program: play in a window, or run a script headless.
#include <getopt.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#if defined(_WIN32)
#include "engine/platform/Win32Text.h"  // (windows.h first: shellapi.h needs it)

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#endif

#include "app/AppDelegate.h"
#include "app/model/Controls.h"
#include "engine/audio/Audio.h"
#include "engine/base/PathNames.h"
#include "engine/base/Utf8Path.h"
#include "engine/runtime/Runtime.h"
#include "engine/driver/Driver.h"
#include "engine/driver/ScriptParse.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/Recorder.h"
#include "engine/scene/Director.h"

namespace {

// The command that was typed (see commandName), for the usage and the advice.
std::string gCommand = "torqal";

std::string usage() {
    const std::string pad(gCommand.size(), ' ');
    return "usage: " + gCommand + " [--verbose] [--data-dir DIR] [--assets DIR] [--fullscreen] [--stats] [--record FILE]\n"
           "       " + gCommand + " --headless --script FILE|- [--data-dir DIR] [--assets DIR]\n"
           "       " + pad + " [--clock SECONDS] [--verbose]\n"
           "       " + gCommand + " --help | --version\n";
}

// Words of a text in lines of at most 90 columns.
std::string wrapped(const std::string& text) {
    std::string out, line, word;
    std::istringstream words(text);
    while (words >> word) {
        if (!line.empty() && line.size() + 1 + word.size() > 90) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return out + line + "\n";
}

void printHelp() {
    std::cout << "TORQAL " << TORQAL_VERSION << ": fire nets at the monsters, catch them, win the levels.\n\n"
              << usage()
              << "\nOptions:\n"
                 "  --headless         no window and no sound device; needs --script\n"
                 "  --script FILE      run the commands of FILE (- for standard input)\n"
                 "  --data-dir DIR     where the settings file lives (default: the user's data folder)\n"
                 "  --assets DIR       asset root (default: the installed or source assets/)\n"
                 "  --clock SECONDS    start of the virtual wall clock, epoch seconds (headless)\n"
                 "  --fullscreen       open the window in fullscreen\n"
                 "  --stats            show the frame statistics in the window title from the start (F3 too)\n"
                 "  --record FILE      in the window: write the play as a script to FILE (its first line\n"
                 "                     replays it) and the saved progress at the start to FILE.data\n"
                 "  --verbose          print the debug log to standard error\n"
                 "  --help, --version  print this help or the version and exit\n"
                 "An option's value may also follow an equals sign: --clock=1767225600.\n\n"
              << wrapped("In a window: " + keyHelp() +
                         "; F11 or Alt+Enter fullscreen, F3 frame statistics; a game controller plays too (see the README).")
              << "\n" << engine::driver::commandHelp();
}

int usageError(const std::string& what) {
    std::cerr << "torqal: " << what << "\n" << usage();
    return 2;
}

bool isDirectory(const std::string& path) {
    std::error_code unknown;
    return std::filesystem::is_directory(engine::paths::fsPath(path), unknown);
}

bool sameFolder(const std::string& a, const std::string& b) {
    std::error_code unknown;
    return std::filesystem::equivalent(engine::paths::fsPath(a), engine::paths::fsPath(b), unknown);
}

// The assets of an installed game lie at a fixed place relative to its binary; only the binary
// in its own build folder uses the source tree's.
std::string findAssets(std::string& lookedIn) {
    // The fallback below appends "assets" directly to this, so it has to end with a separator.
    const std::string base = engine::platform::basePath();
    if (base.empty()) {
        lookedIn = "nowhere: the program's own folder is unknown";
        return {};
    }
    // Both tests must hold: a build folder whose source assets are gone falls through to the
    // places beside the binary.
    if (sameFolder(base, TORQAL_BUILD_DIR) && isDirectory(TORQAL_SOURCE_ASSETS)) return TORQAL_SOURCE_ASSETS;
    // The first existing folder wins. Each miss is added to lookedIn, which the caller passes in
    // empty, so two misses read "X and Y" in the error message.
    for (const std::string& candidate : {base + TORQAL_INSTALLED_ASSETS, base + "assets"}) {
        if (isDirectory(candidate)) return candidate;
        lookedIn += (lookedIn.empty() ? "" : " and ") + candidate;
    }
    return {};
}

// The command that starts this program again from where it was started, for advice: a program
// found on the PATH is `torqal`; one started by its path (build/release/torqal, /usr/games/torqal
// where /usr/games is not on the PATH, or the checkout's ./play, which passes its own name) is
// that path.
std::string commandName(const char* argv0) {
#if defined(_WIN32)
    (void)argv0;
    return "torqal";  // (a typed path there is cmd's, which a POSIX shell's quoting would not fit)
#else
    const std::string self = argv0 ? argv0 : "";
    bool path = false;
    for (char c : self) path = path || engine::paths::isSeparator(c);
    if (!path) return "torqal";
    // Quoted only where a shell would read it otherwise (a path with a space, say).
    if (self.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_./+-") == std::string::npos)
        return self;
    return engine::recorder::shellQuote(self);
#endif
}

// What a run prints must reach standard output: output that could not be written is a failure.
int finishOutput(int status) {
    // Flushing first forces buffered text out, so that a full disk or closed pipe shows in the
    // stream's state tested next.
    std::cout.flush();
    if (std::cout) return status;
    // Saved before anything is written to standard error, since that could change errno. Zero
    // means no reason is known, and the message leaves it out.
    const int error = errno;
    std::cerr << "torqal: cannot write to standard output" << (error ? std::string(": ") + std::strerror(error) : "")
              << "\n";
    // An earlier failure keeps its own status; only a success of 0 turns into 1.
    return status ? status : 1;
}

// --- The command line: one row an option ---------------------------------------------------
enum Opt { kHelp = 'h', kVersion = 256, kHeadless, kVerbose, kFullscreen, kStats, kScript, kDataDir, kAssets, kClock, kRecord };

// Joins getopt_long's own record to the message for a forgotten value; the message is null for
// options that take none.
struct OptionRow {
    option getopt;
    const char* missing;  // what to say when the value is missing
};

const OptionRow kOptions[] = {
    {{"help", no_argument, nullptr, kHelp}, nullptr},
    {{"version", no_argument, nullptr, kVersion}, nullptr},
    {{"headless", no_argument, nullptr, kHeadless}, nullptr},
    {{"verbose", no_argument, nullptr, kVerbose}, nullptr},
    {{"fullscreen", no_argument, nullptr, kFullscreen}, nullptr},
    {{"stats", no_argument, nullptr, kStats}, nullptr},
    {{"script", required_argument, nullptr, kScript}, "--script needs a file name"},
    {{"data-dir", required_argument, nullptr, kDataDir}, "--data-dir needs a folder"},
    {{"assets", required_argument, nullptr, kAssets}, "--assets needs a folder"},
    {{"clock", required_argument, nullptr, kClock}, "--clock needs epoch seconds"},
    {{"record", required_argument, nullptr, kRecord}, "--record needs a file name"},
};

// What is wrong with the option getopt_long() stopped at: its value is missing, it was given a
// value it does not take, or there is no such option. Decided from the option itself, not from
// getopt's answer: glibc answers '?' for "--verbose=yes" where others (mingw-w64's) answer ':'.
std::string optionError(const char* arg, int opt) {
    const std::string given = arg ? arg : "";
    const bool valueGiven = given.starts_with("--") && given.find('=') != std::string::npos;
    for (const OptionRow& row : kOptions) {
        if (opt == 0 || row.getopt.val != opt) continue;
        if (row.getopt.has_arg == no_argument && valueGiven)
            return "unknown option: " + given + " (--" + row.getopt.name + " takes no value)";
        if (row.missing && !valueGiven) return row.missing;
    }
    return "unknown option: " + given;
}

#if defined(_WIN32)
// A program of the GUI subsystem has no console of its own: started from one, it writes to that
// one, unless its output goes elsewhere already (a pipe, a file). Output is binary, so that lines
// end in \n as everywhere else. The arguments are the wide command line's, in UTF-8 (the C
// library's argv is in the ANSI code page).
std::vector<std::string> gArgs;
std::vector<char*> gArgv;

void prepareWindowsProcess(int& argc, char**& argv) {
    const auto missing = [](DWORD which) {
        const HANDLE h = GetStdHandle(which);
        return h == nullptr || h == INVALID_HANDLE_VALUE;
    };
    const bool noIn = missing(STD_INPUT_HANDLE), noOut = missing(STD_OUTPUT_HANDLE), noErr = missing(STD_ERROR_HANDLE);
    if ((noIn || noOut || noErr) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (noIn) std::freopen("CONIN$", "r", stdin);
        if (noOut) std::freopen("CONOUT$", "w", stdout);
        if (noErr) std::freopen("CONOUT$", "w", stderr);
        std::cin.clear();
        std::cout.clear();
        std::cerr.clear();
    }
    for (std::FILE* f : {stdin, stdout, stderr})
        if (_fileno(f) >= 0) _setmode(_fileno(f), _O_BINARY);

    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return;  // the C library's, then
    for (int i = 0; i < count; ++i) gArgs.push_back(engine::platform::win32::narrow(wide[i]));
    LocalFree(wide);
    for (std::string& a : gArgs) gArgv.push_back(a.data());
    gArgv.push_back(nullptr);
    argc = count;
    argv = gArgv.data();
}
#endif

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
    prepareWindowsProcess(argc, argv);
#endif
    engine::runtime::Options options;
    std::string script;
    bool fullscreen = false;
    bool stats = false;
    gCommand = commandName(argv[0]);

    std::vector<option> table;
    for (const OptionRow& row : kOptions) table.push_back(row.getopt);
    table.push_back({nullptr, 0, nullptr, 0});
    ::opterr = 0;  // the messages below say it our way
    for (int opt; (opt = ::getopt_long(argc, argv, ":h", table.data(), nullptr)) != -1;) {
        switch (opt) {
        case kHelp:
            printHelp();
            return finishOutput(0);
        case kVersion:
            std::cout << "torqal " << TORQAL_VERSION << "\n";
            return finishOutput(0);
        case kHeadless: options.headless = true; break;
        case kVerbose: options.verbose = true; break;
        case kFullscreen: fullscreen = true; break;
        case kStats: stats = true; break;
        case kScript: script = ::optarg; break;
        case kDataDir: options.dataDir = ::optarg; break;
        case kAssets: options.assetsDir = ::optarg; break;
        case kRecord: options.recordFile = ::optarg; break;
        case kClock:
            try {
                options.clockMicros = engine::driver::parseClockMicros(::optarg, "--clock");
            } catch (const engine::driver::ScriptError& e) {
                return usageError(e.what);
            }
            break;
        default: return usageError(optionError(argv[::optind - 1], ::optopt));  // a ':' or a '?' alike
        }
    }
    if (::optind < argc) return usageError(std::string("unexpected argument: ") + argv[::optind]);
    if (options.headless != !script.empty())
        return usageError(options.headless ? "--headless needs --script FILE" : "--script needs --headless");
    if (options.headless && !options.recordFile.empty()) return usageError("--record plays in a window, not --headless");
    if (options.headless && stats) return usageError("--stats shows in the window title, not --headless");
    if (!options.assetsDir.empty() && !isDirectory(options.assetsDir))
        return usageError("no such asset folder: " + options.assetsDir);
    if (options.assetsDir.empty()) {
        std::string lookedIn;
        options.assetsDir = findAssets(lookedIn);
        if (options.assetsDir.empty()) {
            std::cerr << "torqal: cannot find the game's assets (looked in " << lookedIn
                      << "); name their folder with --assets DIR\n";
            return 1;
        }
    }

    std::ifstream file;
    if (options.headless && script != "-") {
        if (!isDirectory(script)) file.open(engine::paths::fsPath(script));
        if (!file.is_open()) {
            std::cerr << "torqal: cannot read the script " << script << "\n";
            return 2;
        }
    }
    if (!options.headless && !engine::platform::hasDisplay()) {
        std::cerr << "torqal: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset).\n"
                     "Play it on a desktop session, or run it headless with a script (on a new empty save), e.g.:\n"
                     "  printf 'frames 60\\nstat\\n' | " << gCommand << " --headless --script - --data-dir \"$(mktemp -d)\"\n"
                     "(see " << gCommand << " --help for the commands)\n";
        return 1;
    }

    AppDelegate app;
    if (!engine::runtime::start(app, options)) {
        std::cerr << "torqal: the game could not start" << (options.verbose ? "" : " (run with --verbose for details)")
                  << "\n";
        engine::runtime::shutdown();
        return 1;
    }
    if (!options.headless && !engine::audio::hasDevice())
        std::cerr << "torqal: no sound device: the game runs without sound"
                  << (options.verbose ? "" : " (run with --verbose for details)") << "\n";
    int status = 0;
    if (options.headless) {
        std::istream& in = script == "-" ? std::cin : file;
        status = engine::driver::runScript(app, in, std::cout, std::cerr);
    } else {
        if (fullscreen) engine::platform::setFullscreen(true);  // on, whatever the saved choice made it
        if (stats) engine::director::setDisplayStats(true);     // as F3 would
        status = engine::runtime::runWindowed(app);
    }
    if (!engine::runtime::shutdown()) {
        std::cerr << "torqal: the progress could not be saved" << (options.verbose ? "" : " (run with --verbose for details)")
                  << "\n";
        if (status == 0) status = 1;
    }
    return finishOutput(status);
}
