// The fixed-step loop: ticks of exactly 1/60 s whatever the display's rate, at most five
// catch-up ticks after a stall (the rest of the time is dropped), a picture after the ticks that
// ran, and the frame statistics of the window's title. One pass of the loop is loopStep(), so
// that a host which owns the frame (a browser) can call it once a frame; runLoop() calls it and
// waits in between.
#include "engine/platform/Platform.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Graphics.h"
#include "engine/platform/PlatformInternal.h"
#ifdef __EMSCRIPTEN__  // web
#include <emscripten/emscripten.h>

#include "engine/platform/WebHooks.h"
#endif

namespace engine::platform {
namespace {

// Time is kept in microseconds times 60, so that one tick is exactly 1,000,000 units.
constexpr int64_t kTickUnits = 1000000;
constexpr int kMaxCatchUpTicks = 5;

std::atomic<bool> gQuit{false};  // may be asked from another thread
std::atomic<bool> gAnimating{true};
bool gShowStats = false;
Pacing gPacing = Pacing::Waits;

// What one pass leaves to the next, and to the wait between them.
struct Loop {
    int64_t last = 0;  // when the due time was last brought up to date
    int64_t acc = 0;   // due time, in microseconds * 60
    bool wasAnimating = true;
    bool paused = false;       // the pass found the animation off
    bool waits = false;        // the pass left time to sleep until dueMicros
    int64_t dueMicros = 0;     // when the next tick is due

    // Statistics over about one second.
    int64_t statsStart = 0;
    int statsFrames = 0, statsTicks = 0;
    int64_t lastPicture = 0;
    std::vector<int64_t> intervals;
    int64_t statsTickUs = 0, statsDrawUs = 0;
};

Loop gLoop;

// Frame statistics of the last second in the title (and the verbose log): the pictures a
// second, the intervals between them (median, 90th and 99th percentile), tick and draw times.
void showStats(double fps, std::vector<int64_t>& intervalsUs, double tickMs, double drawMs) {
    if (!internal::window()) return;
    std::sort(intervalsUs.begin(), intervalsUs.end());
    auto at = [&](double q) {
        if (intervalsUs.empty()) return 0.0;
        return intervalsUs[std::min(intervalsUs.size() - 1, static_cast<size_t>(q * intervalsUs.size()))] / 1000.0;
    };
    char buf[200];
    std::snprintf(buf, sizeof buf, " | %.1f fps, frame %.1f/%.1f/%.1f ms (median/p90/p99), tick %.2f ms, draw %.2f ms",
                  fps, at(0.5), at(0.9), at(0.99), tickMs, drawMs);
    internal::showTitleWith(buf);
    log::writef("stats:%s", buf + 2);
}

// Until the next tick is due, wait for input (which wakes the loop at once) or sleep; never spin.
void waitUntil(int64_t dueMicros, const LoopHooks& hooks) {
    for (;;) {
        const int64_t left = dueMicros - clock::monotonicMicros();
        if (left <= 0 || gQuit) return;
        if (left >= 1500) {
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, static_cast<int>((left - 500) / 1000))) {
                internal::handleEvent(e, hooks);
                return;  // deliver it with the next tick; the next pass pumps the rest
            }
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(left));
        }
    }
}

// Between two passes: while the animation is off, wait up to 0.1 s for an event; otherwise
// sleep until the next tick is due (with vsync, a pass that drew has waited in the presenting).
void waitForNextPass(const LoopHooks& hooks) {
    const Loop& l = gLoop;
    if (l.paused) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 100)) internal::handleEvent(e, hooks);
    } else if (l.waits) {
        waitUntil(l.dueMicros, hooks);
    }
}

}  // namespace

void beginLoop(Pacing pacing) {
    gQuit = false;
    gPacing = pacing;
    if (!SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, internal::window() ? "0" : "1");
        SDL_InitSubSystem(SDL_INIT_EVENTS);
    }
    Loop& l = gLoop;
    l = Loop{};
    l.last = clock::monotonicMicros();
    l.wasAnimating = gAnimating;
    l.statsStart = l.last;
    if (pacing == Pacing::HostFrames) l.acc = kTickUnits;  // the first pass draws
}

bool loopStep(const LoopHooks& hooks, int64_t frameMicros) {
    Loop& l = gLoop;
    l.paused = false;
    l.waits = false;
    if (gQuit) return false;
    internal::pumpEvents(hooks);
    if (gQuit) return false;

    if (!gAnimating) {
        l.wasAnimating = false;
        l.paused = true;
        return true;
    }
    const bool hostPaced = gPacing == Pacing::HostFrames;
    int64_t now = frameMicros > 0 ? frameMicros : clock::monotonicMicros();
    if (!l.wasAnimating) {  // back from a pause: start afresh, no burst of catch-up ticks
        l.last = now;
        l.acc = hostPaced ? kTickUnits : 0;
        l.wasAnimating = true;
    }
    if (now > l.last) {  // (a host's frame time may lie a little before the loop began)
        l.acc += (now - l.last) * 60;
        l.last = now;
    }

    // Over time the ticks still run at exactly 60 a second: a tick taken early is owed later.
    const int64_t due = hostPaced ? kTickUnits * 3 / 4 : kTickUnits;
    int ticks = 0;
    while (l.acc >= due && ticks < kMaxCatchUpTicks && !gQuit && gAnimating) {
        const int64_t t0 = clock::monotonicMicros();
        if (hooks.tick) hooks.tick();
        l.statsTickUs += clock::monotonicMicros() - t0;
        l.acc -= kTickUnits;
        ++ticks;
    }
    if (l.acc >= due) l.acc = 0;  // after a stall: drop the rest of the time, don't spiral
    l.statsTicks += ticks;
    if (gQuit) return false;

    bool drew = false;
    if (ticks > 0 && gAnimating) {
        const int64_t t0 = clock::monotonicMicros();
        gfx::beginFrame();
        if (hooks.draw) hooks.draw();
        gfx::endFrame();
        const int64_t t1 = clock::monotonicMicros();
        l.statsDrawUs += t1 - t0;
        if (gShowStats && l.lastPicture != 0) l.intervals.push_back(t1 - l.lastPicture);
        l.lastPicture = t1;
        ++l.statsFrames;
        drew = true;
    }

    now = clock::monotonicMicros();
    if (gShowStats && now - l.statsStart >= 1000000) {
        const double secs = (now - l.statsStart) / 1e6;
        showStats(l.statsFrames / secs, l.intervals, l.statsTicks ? l.statsTickUs / 1000.0 / l.statsTicks : 0.0,
                  l.statsFrames ? l.statsDrawUs / 1000.0 / l.statsFrames : 0.0);
        l.intervals.clear();
        l.statsStart = now;
        l.statsFrames = l.statsTicks = 0;
        l.statsTickUs = l.statsDrawUs = 0;
    } else if (!gShowStats) {
        internal::showTitleWith("");
    }

    // The next tick is waited for by sleeping (or in the presenting, with vsync); input wakes it.
    if (!gfx::backend::hasVsync() || !drew) {
        const int64_t untilNextUs = (kTickUnits - (l.acc + (now - l.last) * 60)) / 60;
        if (untilNextUs > 0) {
            l.waits = true;
            l.dueMicros = now + untilNextUs;
        }
    }
    return true;
}

void runLoop(const LoopHooks& hooks) {
#ifdef __EMSCRIPTEN__  // web: the browser calls one pass each frame (WebLoop.cpp)
    web::runLoop(hooks);
    return;
#endif
    beginLoop();
    while (loopStep(hooks)) waitForNextPass(hooks);
}

void requestQuit() { gQuit = true; }

void setAnimating(bool on) { gAnimating = on; }

void setShowStats(bool on) { gShowStats = on; }

void markStartStep(const char* step) {
#ifdef __EMSCRIPTEN__  // web: beside the page's own steps (page.js)
    EM_ASM({ performance.mark('torqal:' + UTF8ToString($0)); }, step);
#else
    (void)step;
#endif
}

}  // namespace engine::platform
