// Start-up in a window: from exec to the first title frame presented, against an empty SDL window
// with the same renderer and subsystems (video, events, audio with the mixer) presenting its
// first frame. Each side is this binary started again as a child (so both pay exec, loading the
// same libraries and connecting to the display), in alternating order, and the ratio of the
// medians is the figure. Needs a display, e.g. Xvfb:
//
//   Xvfb :99 & DISPLAY=:99 openbox & DISPLAY=:99 torqal_bench --benchmark_filter=Startup
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "BenchSupport.h"
#include "app/AppDelegate.h"
#include "engine/runtime/Runtime.h"

extern char** environ;

namespace {

using namespace bench;

constexpr const char* kChildVariable = "TORQAL_BENCH_STARTUP";

// The game as a player starts it, stopped right after its first frame is presented.
[[noreturn]] void gameChild() {
    engine::runtime::Options options;
    char folder[] = "/tmp/torqal-startup-XXXXXX";
    options.dataDir = ::mkdtemp(folder) ? folder : "";
    options.assetsDir = TORQAL_SOURCE_ASSETS;
    AppDelegate app;
    if (!engine::runtime::start(app, options)) std::_Exit(3);
    engine::director::tick();
    drawEngineFrame();
    std::_Exit(0);
}

// Nothing but the same SDL set-up as the game's window and sound, and one cleared frame.
[[noreturn]] void emptyChild() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) std::_Exit(3);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        Mix_Init(MIX_INIT_MP3);
        Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024);
    }
    SDL_Window* window = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1136, 640,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) std::_Exit(3);
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) std::_Exit(3);
    SDL_RenderSetLogicalSize(r, 1136, 640);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    std::_Exit(0);
}


// Starts this binary as the child `side` and waits for it; seconds, or < 0 when it failed.
double runChild(const char* side) {
    std::string variable = std::string(kChildVariable) + "=" + side;
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(variable.data());
    env.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    const auto start = SteadyClock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, self, nullptr, nullptr, argv, env.data()) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return secondsSince(start);
}

void BM_StartupRatio(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return state.SkipWithError("no display: run under Xvfb");
    bool failed = false;
    interleavedRatio(state, "title_over_empty", [&] { failed |= runChild("game") < 0; },
                     [&] { failed |= runChild("empty") < 0; });
    if (failed) state.SkipWithError("a child did not start or did not exit cleanly");
}
BENCHMARK(BM_StartupRatio)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

// The benchmark binary's main: a child started by the start-up case runs its side and exits.
int main(int argc, char** argv) {
    if (const char* side = std::getenv(kChildVariable)) {
        if (std::strcmp(side, "game") == 0) gameChild();
        if (std::strcmp(side, "empty") == 0) emptyChild();
        return 4;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
