// What every benchmark shares: the asset folders and the headless screen, repetitions that
// print medians, and drawing one frame through the engine or replaying its SDL calls raw.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/base/Clock.h"
#include "engine/platform/Graphics.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Director.h"
#include "engine/store/SettingsStore.h"

namespace bench {

using namespace engine;

inline void useSourceAssets() {
    files::setRoot(TORQAL_SOURCE_ASSETS);  // also forgets every resolved file name
    for (const char* sub : {"Gun", "npc", "renwuicon"}) files::addSearchPath(sub);
}

inline bool openEngine() {
    static const bool opened = [] {
        useSourceAssets();
        return platform::openHeadless();
    }();
    return opened;
}

// The settings store opened on a fresh folder, as the game opens it at start: from then on every
// changed value is written to its file at the end of the tick. Once open it stays open for the
// rest of the process, so cases that want the store closed must run before the first that opens it.
inline bool openStore() {
    static const bool opened = [] {
        char pattern[] = "/tmp/torqal-bench-XXXXXX";
        if (!::mkdtemp(pattern)) return false;
        settings().open(pattern);
        return settings().isOpen();
    }();
    return opened;
}

// A player who can pay for every shot and has signed in today, so no calendar opens over the
// battle: what each battle case starts from.
inline void prepareRichPlayer() {
    settings().setInt("Meney", 100000000);
    settings().setInt("first", 1);
    LocalDate today = clock::localDate();
    settings().setInt("qianyear", today.year);
    settings().setInt("qianmonth", today.month);
    settings().setInt("qianday", today.day);
}

// Every case: microseconds, a short warm-up, five repetitions, aggregates only (read the median).
inline void medianOfRepetitions(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->MinWarmUpTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
}

using SteadyClock = std::chrono::steady_clock;

inline double secondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    auto mid = v.begin() + static_cast<long>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    if (v.size() % 2) return *mid;
    return (*mid + *std::max_element(v.begin(), mid)) / 2;
}

inline void drawEngineFrame() {
    gfx::beginFrame();
    director::drawScene();
    gfx::endFrame();
}

inline void drawRawFrame() {
    gfx::beginFrame();
    gfx::replayRecorded();
    gfx::endFrame();
}

// Draws one engine frame while keeping its SDL calls; returns how many there were. The kept
// calls name the turned copies they drew, which are not let go while they are kept: a case that
// records forgets them at its end (RecordedFrame does).
inline int recordEngineFrame() {
    drawEngineFrame();  // decode every picture, and see every turn, so the recorded frame is a steady one
    drawEngineFrame();
    gfx::setRecording(true);
    drawEngineFrame();
    gfx::setRecording(false);
    return gfx::recordedCount();
}

struct RecordedFrame {
    int calls = recordEngineFrame();
    ~RecordedFrame() { gfx::forgetRecorded(); }
};

}  // namespace bench

namespace bench {

// Times `a` and `b` once each per iteration, in alternating order, and reports the ratio of
// their medians as the counter `name` (with both medians in microseconds beside it).
template <class A, class B>
void interleavedRatio(benchmark::State& state, const char* name, A a, B b) {
    std::vector<double> aTimes, bTimes;
    bool aFirst = true;
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            const bool aSide = (side == 0) == aFirst;
            const auto start = SteadyClock::now();
            if (aSide) a();
            else b();
            (aSide ? aTimes : bTimes).push_back(secondsSince(start));
        }
        aFirst = !aFirst;
    }
    const double am = median(aTimes), bm = median(bTimes);
    state.counters["a_us"] = am * 1e6;
    state.counters["b_us"] = bm * 1e6;
    state.counters[name] = bm > 0 ? am / bm : 0;
}

}  // namespace bench
