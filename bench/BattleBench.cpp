// Battle benchmarks: the real battle at its heaviest - 15 monsters, a player tapping ten times a
// second, nets and coins in flight, every label refreshed - ticked and drawn, and a whole
// 300-second level run as a script would run it.
//
//   torqal_bench --benchmark_filter=Battle
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "battle/GameLayer.h"
#include "battle/GameStat.h"
#include "battle/NPC.h"
#include "hud/RenWu.h"
#include "engine/base/Clock.h"
#include "engine/input/Touch.h"
#include "engine/store/SettingsStore.h"
#include "screens/StartLayer.h"

using namespace engine;
using namespace bench;

namespace {

constexpr int64_t kStartMicros = 1767225600LL * 1000000;

// Taps spread over the walking band, clear of every display button, one every six ticks (ten
// a second).
void tapFor(int64_t tick) {
    if (tick % 6 != 0) return;
    float x = 120.0f + static_cast<float>((tick * 37) % 900);
    float y = 200.0f + static_cast<float>((tick * 13) % 140);
    touch::deliver(TouchPhase::Began, 0, {x, y});
    touch::deliver(TouchPhase::Ended, 0, {x, y});
}

// A battle of level index 4 (every kind spawns) as the running scene, rich enough to pay for
// every shot, played until the field holds its 15 monsters.
struct HeavyBattle {
    Ptr<Scene> scene;
    GameLayer* battle = nullptr;
    int64_t tick = 0;

    HeavyBattle() {
        clock::useVirtual(kStartMicros);
        StartLayer::CreateScene();  // registers every frame the battle looks up
        settings().setInt("Meney", 100000000);
        settings().setInt("first", 1);
        LocalDate today = clock::localDate();  // signed in today: no calendar over the battle
        settings().setInt("qianyear", today.year);
        settings().setInt("qianmonth", today.month);
        settings().setInt("qianday", today.day);
        scene = GameLayer::CreateScene();
        battle = static_cast<GameLayer*>(scene->getLayer());
        director::runWithScene(scene);
        while (battle->npcs.size() < 15 && tick < 3000) step();
    }
    ~HeavyBattle() { director::end(); }
    bool running() const { return GameStat == "Gameing"; }

    void step() {
        tapFor(tick++);
        director::tick();
        settings().setInt("Meney", 100000000);  // never run short, never open the gold shop
    }
    // For measurements longer than a level: the clock never runs out and the tasks never
    // finish, so the battle stays busy however many ticks a case takes.
    void stepEndless() {
        battle->levelEndTime = battle->levelNowTime + 299;
        for (auto& task : battle->renWus) task->remaining = 1 << 30;
        step();
        if (running()) ++runningTicks;
        ++measuredTicks;
    }
    double runningShare() const { return measuredTicks ? static_cast<double>(runningTicks) / measuredTicks : 0; }
    int64_t runningTicks = 0, measuredTicks = 0;
};

void BM_BattleTick(benchmark::State& state) {
    if (!openEngine()) return state.SkipWithError("cannot open the headless screen");
    HeavyBattle run;
    if (!run.running()) return state.SkipWithError("the battle is not running");
    for (auto _ : state) run.stepEndless();
    state.counters["monsters"] = static_cast<double>(run.battle->npcs.size());
    state.counters["bullets"] = static_cast<double>(run.battle->bullets.size());
    state.counters["coins"] = static_cast<double>(run.battle->golds.size());
    state.counters["nets"] = static_cast<double>(run.battle->hitEffects.size());
    state.counters["running"] = run.runningShare();
    if (!run.running()) state.SetLabel("ended as " + GameStat);
}
BENCHMARK(BM_BattleTick)->Apply(medianOfRepetitions);

// The same battle with the scatter skill active (three bullets a shot) and the giant crossing
// the field, both kept going for the whole measurement.
void BM_BattleTickWithSkills(benchmark::State& state) {
    if (!openEngine()) return state.SkipWithError("cannot open the headless screen");
    HeavyBattle run;
    if (!run.running()) return state.SkipWithError("the battle is not running");
    GameLayer& b = *run.battle;
    for (int i = 0; i < 3; ++i) b.skillCount[static_cast<size_t>(i)] = 1000;
    b.UseSkill(1);
    b.UseSkill(2);
    if (!b.giant) return state.SkipWithError("the giant did not come");
    for (auto _ : state) {
        b.skillCd[1] = 2000;  // scatter stays on
        if (b.skillCd[2] < 10) {  // the giant's walk is nearly over: send the next one
            run.stepEndless();
            b.UseSkill(2);
            continue;
        }
        run.stepEndless();
    }
    state.counters["monsters"] = static_cast<double>(b.npcs.size());
    state.counters["bullets"] = static_cast<double>(b.bullets.size());
    state.counters["giant"] = b.giant ? 1 : 0;
    state.counters["running"] = run.runningShare();
}
BENCHMARK(BM_BattleTickWithSkills)->Apply(medianOfRepetitions);

// The battle's picture drawn through the engine against the same SDL calls replayed raw.
void BM_BattleDrawRatio(benchmark::State& state) {
    if (!openEngine()) return state.SkipWithError("cannot open the headless screen");
    HeavyBattle run;
    for (int i = 0; i < 600; ++i) run.step();  // ten seconds of play: coins, nets and bullets in flight
    state.counters["sdl_calls"] = recordEngineFrame();
    interleavedRatio(state, "engine_over_raw", drawEngineFrame, drawRawFrame);
}
BENCHMARK(BM_BattleDrawRatio)->Apply(medianOfRepetitions);

// A whole level: 300 seconds of ticks (and one more second for the end) with ten taps a second.
void BM_BattleLevelRun(benchmark::State& state) {
    if (!openEngine()) return state.SkipWithError("cannot open the headless screen");
    for (auto _ : state) {
        HeavyBattle run;
        while (run.tick < 301 * 60) run.step();
        benchmark::DoNotOptimize(run.battle->gold);
    }
}
BENCHMARK(BM_BattleLevelRun)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
