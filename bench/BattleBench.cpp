// Battle benchmarks: the real battle at its heaviest - 15 monsters, a player tapping ten times a
// second, nets and coins in flight, every label refreshed - ticked and drawn, and a whole
// 300-second level run as a script would run it. The cases that say so run with the settings
// store open, as the game runs (every shot changes the saved gold), and check while they measure
// that the field really holds the load they claim.
//
//   torqal_bench --benchmark_filter=Battle
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "app/model/GameStat.h"
#include "app/model/danli.h"
#include "battle/GameLayer.h"
#include "battle/MyButtle.h"
#include "battle/NPC.h"
#include "battle/Player.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Clock.h"
#include "engine/input/Touch.h"
#include "engine/store/SettingsStore.h"
#include "hud/RenWu.h"
#include "screens/ChooseLevelScene.h"
#include "screens/StartLayer.h"
#include "tests/game/BattleProbe.h"

using namespace engine;
using namespace bench;

namespace {

constexpr int64_t kStartMicros = 1767225600LL * 1000000;

// A tap in the walking band, clear of every display button; `n` spreads the taps over it.
void tapAt(int64_t n) {
    float x = 120.0f + static_cast<float>((n * 37) % 900);
    float y = 200.0f + static_cast<float>((n * 13) % 140);
    touch::deliver(TouchPhase::Began, 0, {x, y});
    touch::deliver(TouchPhase::Ended, 0, {x, y});
}

// One tap every six ticks: ten a second.
void tapFor(int64_t tick) {
    if (tick % 6 == 0) tapAt(tick);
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
        prepareRichPlayer();
        scene = GameLayer::CreateScene();
        battle = static_cast<GameLayer*>(scene->getLayer());
        director::runWithScene(scene);
        while (stateOf(battle).npcs.size() < 15 && tick < 3000) step();
    }
    ~HeavyBattle() { director::end(); }
    bool running() const { return GameStat == GameMode::Gameing; }

    void step() {
        tapFor(tick++);
        director::tick();
        settings().setInt("Meney", 100000000);  // never run short, never open the gold shop
    }
    // For measurements longer than a level: the clock never runs out and the tasks never
    // finish, so the battle stays busy however many ticks a case takes.
    void stepEndless() {
        stateOf(battle).levelEndTime = stateOf(battle).levelNowTime + 299;
        for (auto& task : stateOf(battle).renWus) task->remaining = 1 << 30;
        step();
        if (running()) ++runningTicks;
        ++measuredTicks;
    }
    double runningShare() const { return measuredTicks ? static_cast<double>(runningTicks) / measuredTicks : 0; }
    int64_t runningTicks = 0, measuredTicks = 0;

    // Spawns monsters the way the level does until the field holds `count` (the level itself
    // stops at 15 and waits 30 ticks between two).
    void fillMonsters(size_t count) {
        while (stateOf(battle).npcs.size() < count) battle->CreateNPC();
    }
    // Extra bullets from the cannon, aimed over the walking band as a tap aims them, until
    // `count` fly. (Extra taps would do the same but also leave a muzzle fire each, and the
    // battle clears only one finished fire a frame, so at this rate they would pile up.)
    void fillBullets(size_t count) {
        const Vec2 cannon = stateOf(battle).player->getPosition();
        while (stateOf(battle).bullets.size() < count) {
            ++extraBullets;
            const Vec2 target{120.0f + static_cast<float>((extraBullets * 37) % 900),
                              200.0f + static_cast<float>((extraBullets * 13) % 300)};
            const Vec2 to = target - cannon;
            const float length = std::sqrt(to.x * to.x + to.y * to.y);
            auto bullet = MyButtle::CreateZD(stateOf(battle).gunIndex, {to.x / length, to.y / length});
            if (!bullet) return;
            bullet->setPosition(cannon + Vec2{to.x / length, to.y / length} * 60.0f);
            bullet->setRotation(90.0f - std::atan2(to.y, to.x) * 57.29578f);
            battle->addChild(bullet, 2);
            stateOf(battle).bullets.push_back(bullet);
        }
    }
    int64_t extraBullets = 0;
};

// What the field held over the measured ticks: the fewest monsters and the mean of the rest.
struct Load {
    size_t minMonsters = SIZE_MAX;
    double bullets = 0, nets = 0, coins = 0;
    int64_t ticks = 0;

    void sample(const GameLayer& b) {
        minMonsters = std::min(minMonsters, stateOf(b).npcs.size());
        bullets += static_cast<double>(stateOf(b).bullets.size());
        nets += static_cast<double>(stateOf(b).hitEffects.size());
        coins += static_cast<double>(stateOf(b).golds.size());
        ++ticks;
    }
    void report(benchmark::State& state) const {
        const double n = ticks ? static_cast<double>(ticks) : 1;
        state.counters["monsters_min"] = ticks ? static_cast<double>(minMonsters) : 0;
        state.counters["bullets_mean"] = bullets / n;
        state.counters["nets_mean"] = nets / n;
        state.counters["coins_mean"] = coins / n;
    }
    // Empty when the field held what the case promises, otherwise what fell short. The counts
    // are taken after each tick, when that tick's captures have already left the field.
    std::string shortfall(size_t monsters, double minBullets) const {
        const double n = ticks ? static_cast<double>(ticks) : 1;
        if (!ticks) return "no tick measured";
        if (minMonsters < monsters) return "fewer monsters than promised: " + std::to_string(minMonsters);
        if (bullets / n < minBullets) return "fewer bullets than promised: " + std::to_string(bullets / n);
        // Nets and coins come with captures: a trial run of a few ticks may not see one yet.
        if (ticks >= 600 && nets == 0) return "no net opened";
        if (ticks >= 600 && coins == 0) return "no coin in flight";
        return {};
    }
};

// The first round's figure: the store is not open, so no tick writes a file. It must run before
// any case that opens the store.
void BM_BattleTick(benchmark::State& state) {
    if (!openEngine()) return state.SkipWithError("cannot open the headless screen");
    if (settings().isOpen()) return state.SkipWithError("the store is already open: run this case alone");
    HeavyBattle run;
    if (!run.running()) return state.SkipWithError("the battle is not running");
    for (auto _ : state) run.stepEndless();
    state.counters["monsters"] = static_cast<double>(stateOf(run.battle).npcs.size());
    state.counters["bullets"] = static_cast<double>(stateOf(run.battle).bullets.size());
    state.counters["coins"] = static_cast<double>(stateOf(run.battle).golds.size());
    state.counters["nets"] = static_cast<double>(stateOf(run.battle).hitEffects.size());
    state.counters["running"] = run.runningShare();
    if (!run.running()) state.SetLabel(std::string("ended as ") + modeWord(GameStat));
}
BENCHMARK(BM_BattleTick)->Apply(medianOfRepetitions);

// The same battle with the scatter skill active (three bullets a shot) and the giant crossing
// the field, both kept going for the whole measurement.
// Scatter on and the giant walking for the whole measurement; with `full`, the field is topped
// up to 15 monsters before every tick and the load is checked.
void tickWithSkills(benchmark::State& state, bool full) {
    HeavyBattle run;
    if (!run.running()) return state.SkipWithError("the battle is not running");
    GameLayer& b = *run.battle;
    for (int i = 0; i < 3; ++i) stateOf(b).skillCount[static_cast<size_t>(i)] = 1000;
    b.UseSkill(1);
    b.UseSkill(2);
    if (!stateOf(b).giant) return state.SkipWithError("the giant did not come");
    Load load;
    for (auto _ : state) {
        stateOf(b).skillCd[1] = 2000;  // scatter stays on
        if (full) run.fillMonsters(15);
        const bool giantLeaving = stateOf(b).skillCd[2] < 10;  // its walk is nearly over: send the next one
        run.stepEndless();
        if (giantLeaving) b.UseSkill(2);
        load.sample(b);
    }
    state.counters["monsters"] = static_cast<double>(stateOf(b).npcs.size());
    state.counters["bullets"] = static_cast<double>(stateOf(b).bullets.size());
    state.counters["giant"] = stateOf(b).giant ? 1 : 0;
    state.counters["running"] = run.runningShare();
    if (!full) return;
    load.report(state);
    if (std::string why = load.shortfall(10, 10); !why.empty()) state.SkipWithError(why.c_str());
}

void BM_BattleTickWithSkills(benchmark::State& state) {
    if (!openEngine()) return state.SkipWithError("cannot open the headless screen");
    tickWithSkills(state, false);
}
BENCHMARK(BM_BattleTickWithSkills)->Apply(medianOfRepetitions);

// The same with the store open and 15 monsters on the field at the start of every tick (the
// giant takes several a tick, so fewer are left after it).
void BM_BattleTickWithSkillsStoreOpen(benchmark::State& state) {
    if (!openEngine() || !openStore()) return state.SkipWithError("cannot open the screen or the store");
    tickWithSkills(state, true);
}
BENCHMARK(BM_BattleTickWithSkillsStoreOpen)->Apply(medianOfRepetitions);

// The tick as the game pays it: the store open, 15 monsters on the field at every measured tick
// (topped up by the level's own spawn), ten taps a second, nets and coins in flight.
void BM_BattleTickStoreOpen(benchmark::State& state) {
    if (!openEngine() || !openStore()) return state.SkipWithError("cannot open the screen or the store");
    HeavyBattle run;
    if (!run.running()) return state.SkipWithError("the battle is not running");
    Load load;
    for (auto _ : state) {
        run.fillMonsters(15);
        run.stepEndless();
        load.sample(*run.battle);
    }
    load.report(state);
    state.counters["running"] = run.runningShare();
    if (std::string why = load.shortfall(14, 4); !why.empty()) state.SkipWithError(why.c_str());
}
BENCHMARK(BM_BattleTickStoreOpen)->Apply(medianOfRepetitions);

// Growth with the load, store open: k x 15 monsters and k x 40 bullets in flight (ten taps a
// second plus extra bullets that top them up). Linear cost shows as time growing like k.
void BM_BattleTickScale(benchmark::State& state) {
    if (!openEngine() || !openStore()) return state.SkipWithError("cannot open the screen or the store");
    const size_t k = static_cast<size_t>(state.range(0));
    const size_t monsters = 15 * k, bullets = 40 * k;
    HeavyBattle run;
    if (!run.running()) return state.SkipWithError("the battle is not running");
    for (int i = 0; i < 120; ++i) {  // let the field fill up before measuring
        run.fillMonsters(monsters);
        run.fillBullets(bullets);
        run.stepEndless();
    }
    Load load;
    const int64_t bulletsBefore = run.extraBullets;
    for (auto _ : state) {
        run.fillMonsters(monsters);
        run.fillBullets(bullets);
        run.stepEndless();
        load.sample(*run.battle);
    }
    load.report(state);
    state.counters["extra_bullets_per_tick"] =
        load.ticks ? static_cast<double>(run.extraBullets - bulletsBefore) / static_cast<double>(load.ticks) : 0;
    state.counters["muzzle_fires"] = static_cast<double>(stateOf(run.battle).paoHuos.size());
    state.counters["running"] = run.runningShare();
    // Bullets are counted after the tick's hits, so some of the topped-up ones are gone by then.
    if (std::string why = load.shortfall(monsters - 1, static_cast<double>(bullets) * 0.5); !why.empty())
        state.SkipWithError(why.c_str());
}
BENCHMARK(BM_BattleTickScale)->Apply(medianOfRepetitions)->Arg(1)->Arg(2)->Arg(5)->Arg(10);

// The battle's picture drawn through the engine against the same SDL calls replayed raw.
void BM_BattleDrawRatio(benchmark::State& state) {
    if (!openEngine()) return state.SkipWithError("cannot open the headless screen");
    HeavyBattle run;
    for (int i = 0; i < 600; ++i) run.step();  // ten seconds of play: coins, nets and bullets in flight
    const RecordedFrame recorded;
    state.counters["sdl_calls"] = recorded.calls;
    interleavedRatio(state, "engine_over_raw", drawEngineFrame, drawRawFrame);
}
BENCHMARK(BM_BattleDrawRatio)->Apply(medianOfRepetitions);

// The battle's frame drawn by the software renderer against the limit: the same pictures at the
// same sizes and places, blended with SDL_BlitSurface (no flip, no turn, no engine work).
void BM_BattleDrawOverBlit(benchmark::State& state) {
    if (!openEngine()) return state.SkipWithError("cannot open the headless screen");
    HeavyBattle run;
    for (int i = 0; i < 600; ++i) run.step();
    const RecordedFrame recorded;
    state.counters["sdl_calls"] = recorded.calls;
    if (!gfx::prepareBlits()) return state.SkipWithError("no headless surface to blit on");
    interleavedRatio(state, "draw_over_blit", drawEngineFrame, [] { gfx::replayAsBlits(); });
}
BENCHMARK(BM_BattleDrawOverBlit)->Apply(medianOfRepetitions);

// A screenshot of the heavy battle as the driver's `screenshot` takes it: the frame drawn, then
// written as a PNG file (its size in bytes beside the time).
void BM_BattleScreenshot(benchmark::State& state) {
    if (!openEngine()) return state.SkipWithError("cannot open the headless screen");
    HeavyBattle run;
    for (int i = 0; i < 600; ++i) run.step();
    const std::string path = "/tmp/torqal-bench-shot-" + std::to_string(::getpid()) + ".png";
    drawEngineFrame();  // every picture decoded before the measurement
    for (auto _ : state) {
        drawEngineFrame();
        if (!gfx::savePNG(path)) return state.SkipWithError("cannot write the screenshot");
    }
    std::error_code ec;
    state.counters["png_bytes"] = static_cast<double>(std::filesystem::file_size(path, ec));
    std::filesystem::remove(path, ec);
}
BENCHMARK(BM_BattleScreenshot)->Apply(medianOfRepetitions)->UseRealTime();

// Memory over ten minutes of play across all eight levels, drawn at 30 frames a second: the
// title, the level map and 75 seconds of each battle, tapping ten times a second. Every ten
// seconds it compares the pictures held with those the scene drew in its last second.
void BM_PicturesAcrossLevels(benchmark::State& state) {
    if (!openEngine()) return state.SkipWithError("cannot open the headless screen");
    double worst = 0, heldPeak = 0, turnedPeak = 0;
    int samples = 0;
    for (auto _ : state) {
        clock::useVirtual(kStartMicros);
        prepareRichPlayer();
        int64_t tick = 0;
        auto play = [&](int seconds) {
            for (int i = 0; i < seconds * 60; ++i) {
                tapFor(tick++);
                director::tick();
                settings().setInt("Meney", 100000000);
                if (i % 2) continue;
                drawEngineFrame();
                if (i % 600 != 598) continue;
                const int64_t now = textures::drawnFrames();
                const double current = static_cast<double>(textures::bytesDrawnSince(now - 30));
                const double held = static_cast<double>(textures::heldBytes());
                if (current > 0) worst = std::max(worst, held / current);
                heldPeak = std::max(heldPeak, held);
                turnedPeak = std::max(turnedPeak, static_cast<double>(gfx::keptTurnBytes()));
                ++samples;
            }
        };
        director::runWithScene(StartLayer::CreateScene());
        play(2);
        for (int level = 0; level < kLevels; ++level) {
            director::replaceScene(ChooseLevelScene::CreateScene());
            play(2);
            danli::getInter()->currentLevel = level;
            director::replaceScene(GameLayer::CreateScene());
            play(75);
        }
        director::end();
    }
    state.counters["held_over_drawn_worst"] = worst;
    state.counters["held_MB_peak"] = heldPeak / 1e6;
    state.counters["turned_MB_peak"] = turnedPeak / 1e6;  // mirrored and turned copies, beside them
    state.counters["held_MB_end"] = static_cast<double>(textures::heldBytes()) / 1e6;
    state.counters["held_pictures_end"] = textures::heldCount();
    state.counters["decodes"] = textures::decodedCount();
    state.counters["samples"] = samples;
}
BENCHMARK(BM_PicturesAcrossLevels)->Unit(benchmark::kMillisecond)->Iterations(1);

// A whole level: 300 seconds of ticks (and one more second for the end) with ten taps a second.
void BM_BattleLevelRun(benchmark::State& state) {
    if (!openEngine()) return state.SkipWithError("cannot open the headless screen");
    for (auto _ : state) {
        HeavyBattle run;
        while (run.tick < 301 * 60) run.step();
        benchmark::DoNotOptimize(stateOf(run.battle).gold);
    }
}
BENCHMARK(BM_BattleLevelRun)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
