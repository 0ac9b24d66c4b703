// What saving costs: one changed value reaching the files, the battle tick with the settings
// store saving against the same tick with saving held, a whole 300-second level's share of
// time spent saving, and a start (with its first save) on a folder that holds 10,000 strays.
//
//   torqal_bench --benchmark_filter=Settings
#include "engine/store/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "app/model/GameStat.h"
#include "battle/GameLayer.h"
#include "battle/NPC.h"
#include "engine/base/Clock.h"
#include "engine/input/Touch.h"
#include "screens/StartLayer.h"
#include "tests/game/BattleProbe.h"

using namespace engine;

namespace {

// A fresh data folder for one case, removed afterwards.
struct TempFolder {
    std::string path;
    TempFolder() {
        char pattern[] = "/tmp/torqal-settings-bench-XXXXXX";
        if (::mkdtemp(pattern)) path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

// Opening a folder whose save is followed by 10,000 junk journals and snapshots (each moved
// aside at the start, with one rename), and the run's first save after it.
void BM_SettingsStartAmongStrays(benchmark::State& state) {
    const int strays = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<TempFolder>();
        if (folder->path.empty()) return state.SkipWithError("mkdtemp failed");
        {
            SettingsStore first;
            first.open(folder->path);
            first.setInt("coins", 1);
            if (!first.flush()) return state.SkipWithError("the first save failed");
        }
        for (int i = 0; i < strays; ++i) {
            const char* kind = i % 2 == 0 ? ".journal" : ".settings";
            std::ofstream(folder->path + "/torqal-" + std::to_string(2 + i) + kind) << "junk";
        }
        state.ResumeTiming();
        {
            SettingsStore store;
            store.open(folder->path);
            store.setInt("coins", 2);
            if (!store.commit()) return state.SkipWithError("the save failed");
        }
        state.PauseTiming();
        folder.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SettingsStartAmongStrays)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SettingsCommitOneKey(benchmark::State& state) {
    TempFolder folder;
    if (folder.path.empty()) return state.SkipWithError("mkdtemp failed");
    SettingsStore store;
    store.open(folder.path);
    for (int i = 0; i < 40; ++i) store.setInt("progress.slot" + std::to_string(i), 1000 * i + 7);
    if (!store.commit()) return state.SkipWithError("first commit failed");
    int value = 0;
    for (auto _ : state) {
        store.setInt("progress.slot17", ++value);
        if (!store.commit()) {
            state.SkipWithError("commit failed");
            break;
        }
    }
    state.counters["bytes_per_commit"] = static_cast<double>(store.stats().bytesWritten) / static_cast<double>(value + 1);
}
BENCHMARK(BM_SettingsCommitOneKey)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

constexpr int64_t kStartMicros = 1767225600LL * 1000000;

// The game's own store opened on a fresh folder, as at start-up, with a battle of level index 4
// running and a shot every sixth tick (ten a second), money never running short.
struct SavedBattle {
    TempFolder folder;
    Ptr<Scene> scene;
    GameLayer* battle = nullptr;
    int64_t tick = 0;

    SavedBattle() {
        clock::useVirtual(kStartMicros);
        settings().open(folder.path);
        StartLayer::CreateScene();  // registers every frame the battle looks up
        bench::prepareRichPlayer();
        scene = GameLayer::CreateScene();
        battle = static_cast<GameLayer*>(scene->getLayer());
        director::runWithScene(scene);
    }
    ~SavedBattle() {
        director::end();
        settings().holdSaves(false);
        settings().flush();
    }
    void step() {  // 100,000,000 gold pays for every shot of a level: no top-up, no extra save
        if (tick % 6 == 0) {
            const Vec2 at{150.0f + static_cast<float>((tick * 53) % 850), 190.0f + static_cast<float>((tick * 7) % 150)};
            touch::deliver(TouchPhase::Began, 0, at);
            touch::deliver(TouchPhase::Ended, 0, at);
        }
        ++tick;
        director::tick();
    }
    void keepGoing() {  // the clock never runs out, so the battle stays busy
        stateOf(battle).levelEndTime = stateOf(battle).levelNowTime + 299;
    }
};

// Blocks of 60 ticks (a second of play) saving and held, alternating; the counter is the ratio of
// the medians of the mean tick of each block, so what a sync or a fold costs now and then counts.
void BM_SettingsTickSavingOverHeld(benchmark::State& state) {
    if (!bench::openEngine()) return state.SkipWithError("cannot open the headless screen");
    SavedBattle run;
    while (stateOf(run.battle).npcs.size() < 15 && run.tick < 3000) run.step();
    auto block = [&](bool hold) {
        return [&run, hold] {
            settings().holdSaves(hold);
            for (int i = 0; i < 60; ++i) {
                run.keepGoing();
                run.step();
            }
        };
    };
    bench::interleavedRatio(state, "saving_over_held", block(false), block(true));
    state.counters["a_us"] = state.counters["a_us"] / 60;  // per tick
    state.counters["b_us"] = state.counters["b_us"] / 60;
    state.counters["monsters"] = static_cast<double>(stateOf(run.battle).npcs.size());
    state.counters["records"] = static_cast<double>(settings().stats().records);
    if (GameStat != GameMode::Gameing) state.SetLabel(std::string("ended as ") + modeWord(GameStat));
}
BENCHMARK(BM_SettingsTickSavingOverHeld)->Apply(bench::medianOfRepetitions);

// A whole level: 301 seconds of ticks at ten taps a second, saving as the game does; the share
// of the run spent in the store's commits, and what they wrote.
void BM_SettingsLevelSavingShare(benchmark::State& state) {
    if (!bench::openEngine()) return state.SkipWithError("cannot open the headless screen");
    double share = 0, bytes = 0, records = 0, renames = 0, syncs = 0;
    for (auto _ : state) {
        const auto start = bench::SteadyClock::now();
        SavedBattle run;
        const SaveStats before = settings().stats();
        while (run.tick < 301 * 60) run.step();
        const SaveStats& after = settings().stats();
        share = static_cast<double>(after.micros - before.micros) / 1e6 / bench::secondsSince(start);
        bytes = static_cast<double>(after.bytesWritten);
        records = static_cast<double>(after.records);
        renames = static_cast<double>(after.renames);
        syncs = static_cast<double>(after.syncs);
    }
    state.counters["saving_share"] = share;
    state.counters["bytes_written"] = bytes;
    state.counters["records"] = records;
    state.counters["replacements"] = renames;
    state.counters["syncs"] = syncs;
}
BENCHMARK(BM_SettingsLevelSavingShare)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
