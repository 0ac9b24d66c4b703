// Engine benchmarks: drawing and ticking a scene as busy as a full battle, and building the
// title screen with its preload against decoding every picture that preload names.
//
//   torqal_bench --benchmark_filter='Draw|Tick|Title'
//
// Each case repeats itself and prints aggregates (the median is the figure to read). The two
// ratio cases time both sides interleaved in the same run and report the ratio of medians as a
// counter, so a noisy shared machine slows both sides alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/model/GameTables.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/platform/Graphics.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Labels.h"
#include "screens/StartLayer.h"

using namespace engine;

namespace {

using namespace bench;

// =============================================================================================
// Shared set-up: the asset folders, the headless screen, timing helpers
// =============================================================================================

// =============================================================================================
// The battle scene shared by the draw and tick cases
// =============================================================================================
//
// One layer holding a full-screen background, 60 interface pictures, 15 walking monsters (every
// other one mirrored), 40 turned bullets, 10 nets, 20 coins and 15 five-glyph number labels.
// Everything lies on screen, so nothing is culled. Every moving node gets the actions a battle
// gives it; none of them ends while a case measures (long moves, or loops that re-arm).

constexpr int kUiPictures = 60, kMonsters = 15, kBullets = 40, kNets = 10, kCoins = 20, kLabels = 15;
constexpr float kLongMove = 10000;  // seconds: 600,000 ticks, far beyond any measurement

// Monster kinds of about 180 x 200 (indices into monsterKinds()).
constexpr int kBattleKinds[] = {8, 9, 12, 3, 6};  // yinyue, hushi, qianyan, juanshe, e

const char* const kUiNames[] = {"SYK.png", "SYG.png", "GKItem.png", "btnBackMenu.png",
                                "xing1.png", "xing2.png", "suo.png",  "StartBtn.png"};

// Deterministic scatter so every run draws the same picture.
struct Scatter {
    unsigned state = 12345;
    float next(float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

class BattleLayer : public Layer {
public:
    // The score labels show a new number every tick.
    void update(float) override {
        ++tick_;
        char text[16];
        for (size_t i = 0; i < labels.size(); ++i) {
            std::snprintf(text, sizeof text, "%05d", static_cast<int>((tick_ * 7 + i * 1031) % 100000));
            labels[i]->setString(text);
        }
    }

    std::vector<Ptr<CharMapLabel>> labels;
    std::vector<Node*> animated;  // every node given actions

private:
    long tick_ = 0;
};

std::string frameName(const char* pattern, int n) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

// Walking frames of a kind, registered by name and rectangle as the title screen does.
std::vector<Ptr<SpriteFrame>> registerWalkFrames(const MonsterKind& kind) {
    std::vector<Ptr<SpriteFrame>> list;
    for (int n = 1; n <= kMonsterFrames; ++n) {
        std::string name = frameName(kind.walkPattern, n);
        if (!frames::hasSpriteFrame(name)) {
            frames::addSpriteFrame(
                SpriteFrame::create(name, {0, 0, static_cast<float>(kind.walkW), static_cast<float>(kind.walkH)}),
                name);
        }
        list.push_back(frames::getSpriteFrameByName(name));
    }
    return list;
}

struct Battle {
    Ptr<Scene> scene;
    BattleLayer* layer = nullptr;
};

Battle buildBattleScene() {
    Battle battle;
    battle.scene = Scene::create();
    auto layer = createNode<BattleLayer>();
    battle.layer = layer.get();
    battle.scene->addChild(layer);
    Scatter rnd;

    auto background = Sprite::create("map0.png");
    background->setPosition(568, 320);
    layer->addChild(background, -1);

    for (int i = 0; i < kMonsters; ++i) {
        const MonsterKind& kind = monsterKinds()[kBattleKinds[i % std::size(kBattleKinds)]];
        auto walk = registerWalkFrames(kind);
        auto monster = Sprite::createWithSpriteFrame(walk[0]);
        const float x = rnd.next(120, 1016), y = rnd.next(150, 470);
        monster->setPosition(x, y);
        const bool mirrored = i % 2 == 1;
        if (mirrored) monster->setScaleX(-1);
        layer->addChild(monster, 1);
        monster->runAction(RepeatForever::create(Animate::create(Animation::create(walk, 0.1f))));
        monster->runAction(MoveTo::create(kLongMove, {mirrored ? x - 2000 : x + 2000, y}));
        layer->animated.push_back(monster.get());
    }

    for (int i = 0; i < kBullets; ++i) {
        auto bullet = Sprite::create("suo.png");
        const float x = rnd.next(60, 1076), y = rnd.next(120, 560);
        bullet->setPosition(x, y);
        bullet->setScale(0.3f);
        bullet->setRotation(360.0f * static_cast<float>(i) / kBullets);
        layer->addChild(bullet, 2);
        bullet->runAction(MoveTo::create(kLongMove, {x + 1500, y + 1500}));
        layer->animated.push_back(bullet.get());
    }

    for (int i = 0; i < kNets; ++i) {
        auto net = Sprite::create("GKItem.png");
        net->setPosition(rnd.next(150, 986), rnd.next(150, 490));
        net->setScale(0.8f);
        layer->addChild(net, 3);
        net->runAction(ScaleTo::create(kLongMove, 1.6f));
        layer->animated.push_back(net.get());
    }

    // Coins wait, fly to the gold counter, jump back and fly again.
    const Vec2 goldCounter{200, 40};
    for (int i = 0; i < kCoins; ++i) {
        auto coin = Sprite::create("xing1.png");
        const Vec2 start{rnd.next(100, 1036), rnd.next(150, 500)};
        coin->setPosition(start);
        layer->addChild(coin, 4);
        Node* target = coin.get();
        coin->runAction(RepeatForever::create(Sequence::create(
            {DelayTime::create(0.2f + 0.05f * static_cast<float>(i % 5)), MoveTo::create(0.75f, goldCounter),
             CallFunc::create([target, start] { target->setPosition(start); })})));
        layer->animated.push_back(coin.get());
    }

    for (int i = 0; i < kUiPictures; ++i) {
        auto picture = Sprite::create(kUiNames[i % std::size(kUiNames)]);
        const int column = i % 15, row = i / 15;  // two bands at the top, two at the bottom
        const float y = row < 2 ? 610 - 45.0f * static_cast<float>(row) : 30 + 45.0f * static_cast<float>(row - 2);
        picture->setPosition(40 + 70.0f * static_cast<float>(column), y);
        picture->setScale(0.5f);
        layer->addChild(picture, 5);
    }

    for (int i = 0; i < kLabels; ++i) {
        auto label = CharMapLabel::create("12345", "HeiNum.png", 48, 67, '0');
        label->setPosition(80 + 70.0f * static_cast<float>(i), 100 + 25.0f * static_cast<float>(i % 3));
        label->setScale(0.5f);
        layer->addChild(label, 6);
        layer->labels.push_back(label);
    }
    layer->scheduleUpdate();
    return battle;
}

int runningActions(const Battle& battle) {
    int n = 0;
    for (Node* node : battle.layer->animated) n += node->getNumberOfRunningActions();
    return n;
}

// The battle as the running scene of the director for the life of a case.
struct RunningBattle {
    Battle battle = buildBattleScene();
    RunningBattle() { director::runWithScene(battle.scene); }
    ~RunningBattle() { director::end(); }
};

// =============================================================================================
// Drawing: the engine's frame against the same SDL calls replayed raw
// =============================================================================================

void BM_DrawBattleScene(benchmark::State& state) {
    if (!openEngine()) return state.SkipWithError("cannot open the headless screen");
    RunningBattle run;
    const RecordedFrame recorded;
    state.counters["sdl_calls"] = recorded.calls;
    for (auto _ : state) drawEngineFrame();
}
BENCHMARK(BM_DrawBattleScene)->Apply(medianOfRepetitions);

void BM_DrawBattleSceneRaw(benchmark::State& state) {
    if (!openEngine()) return state.SkipWithError("cannot open the headless screen");
    RunningBattle run;
    const RecordedFrame recorded;
    state.counters["sdl_calls"] = recorded.calls;
    for (auto _ : state) drawRawFrame();
}
BENCHMARK(BM_DrawBattleSceneRaw)->Apply(medianOfRepetitions);

// One engine frame and one raw frame per iteration, in alternating order.
void BM_DrawRatio(benchmark::State& state) {
    if (!openEngine()) return state.SkipWithError("cannot open the headless screen");
    RunningBattle run;
    const RecordedFrame recorded;
    std::vector<double> engineTimes, rawTimes;
    bool engineFirst = true;
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            const bool engineSide = (side == 0) == engineFirst;
            const auto start = SteadyClock::now();
            if (engineSide) drawEngineFrame();
            else drawRawFrame();
            (engineSide ? engineTimes : rawTimes).push_back(secondsSince(start));
        }
        engineFirst = !engineFirst;
    }
    const double engineMedian = median(engineTimes), rawMedian = median(rawTimes);
    state.counters["engine_us"] = engineMedian * 1e6;
    state.counters["raw_us"] = rawMedian * 1e6;
    state.counters["engine_over_raw"] = rawMedian > 0 ? engineMedian / rawMedian : 0;
}
BENCHMARK(BM_DrawRatio)->Apply(medianOfRepetitions);

// =============================================================================================
// Ticking: one 1/60 s step of the battle scene, nothing drawn
// =============================================================================================

void BM_TickBattleScene(benchmark::State& state) {
    if (!openEngine()) return state.SkipWithError("cannot open the headless screen");
    RunningBattle run;
    for (int i = 0; i < 60; ++i) director::tick();  // every loop has come round once
    const int actionsBefore = runningActions(run.battle);
    const int nodesBefore = actions::trackedCount();
    for (auto _ : state) director::tick();
    if (runningActions(run.battle) != actionsBefore || actions::trackedCount() != nodesBefore)
        return state.SkipWithError("an action ended during the measurement");
    state.counters["actions"] = actionsBefore;
    state.counters["nodes_with_actions"] = nodesBefore;
}
BENCHMARK(BM_TickBattleScene)->Apply(medianOfRepetitions);

// =============================================================================================
// Title screen: building it with its preload against decoding every picture it names
// =============================================================================================

// The sheets the title preloads (as screens/StartLayer.cpp lists them) and the pictures it shows.
constexpr const char* kTitleSheets[] = {"drop_gold.plist", "wd_bullet_effect.plist", "UpGrade_Dialog_UI.plist",
                                        "guaiwu5.plist"};
constexpr const char* kTitlePictures[] = {"map0.png", "yueliang.png", "logo.png", "StartBtn.png", "SYK.png",
                                          "SYG.png"};

// The picture a sheet names in its metadata ("" if the sheet or the name is missing).
std::string sheetPicture(const std::string& sheetPath) {
    std::ifstream in(sheetPath);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string key = "<key>textureFileName</key>";
    size_t at = text.find(key);
    if (at == std::string::npos) return {};
    size_t open = text.find("<string>", at + key.size());
    size_t close = open == std::string::npos ? open : text.find("</string>", open);
    if (close == std::string::npos) return {};
    return text.substr(open + 8, close - open - 8);
}

struct TitlePictures {
    std::vector<std::string> paths;  // files that exist
    int missing = 0;
};

// Every picture the title shows, every monster frame file and every sheet picture.
const TitlePictures& titlePictures() {
    static const TitlePictures list = [] {
        TitlePictures out;
        auto add = [&out](const std::string& name) {
            std::string path = name.empty() ? std::string() : files::fullPath(name);
            if (path.empty()) ++out.missing;
            else out.paths.push_back(path);
        };
        for (const char* name : kTitlePictures) add(name);
        for (const MonsterKind& kind : monsterKinds()) {
            for (int n = 1; n <= kMonsterFrames; ++n) {
                add(frameName(kind.walkPattern, n));
                add(frameName(kind.capturePattern, n));
            }
        }
        for (const char* sheet : kTitleSheets) {
            std::string path = files::fullPath(sheet);
            add(path.empty() ? std::string() : sheetPicture(path));
        }
        return out;
    }();
    return list;
}

// One cold build: no frame, no picture and no resolved file name is known beforehand. The
// scene is released afterwards, never run (the layer writes GameStat and asks the host bridge
// for an advertisement, which only logs). Returns the seconds the build took.
double buildTitleOnce() {
    frames::clear();
    textures::clear();
    useSourceAssets();
    const auto start = SteadyClock::now();
    Ptr<Scene> scene = StartLayer::CreateScene();
    const double seconds = secondsSince(start);
    benchmark::DoNotOptimize(scene.get());
    scene.reset();
    return seconds;
}

// The same cold build, then the title run and its first frame drawn, as a player first sees it
// (the frame decodes the pictures it shows). Returns the seconds it took.
double titleFirstFrameOnce() {
    frames::clear();
    textures::clear();
    useSourceAssets();
    const auto start = SteadyClock::now();
    director::runWithScene(StartLayer::CreateScene());
    drawEngineFrame();
    const double seconds = secondsSince(start);
    director::end();
    return seconds;
}

// Decodes and uploads every title picture once. Returns the seconds it took.
double decodeTitleOnce() {
    const auto& paths = titlePictures().paths;
    const auto start = SteadyClock::now();
    for (const std::string& path : paths) {
        Texture* texture = gfx::loadImage(path);
        benchmark::DoNotOptimize(texture);
        gfx::destroyTexture(texture);
    }
    return secondsSince(start);
}

void BM_TitleBuild(benchmark::State& state) {
    if (!openEngine()) return state.SkipWithError("cannot open the headless screen");
    for (auto _ : state) state.SetIterationTime(buildTitleOnce());
    state.counters["frames"] = frames::count();
    frames::clear();
    textures::clear();
}
BENCHMARK(BM_TitleBuild)->Apply(medianOfRepetitions)->UseManualTime();

void BM_DecodeTitlePictures(benchmark::State& state) {
    if (!openEngine()) return state.SkipWithError("cannot open the headless screen");
    const TitlePictures& list = titlePictures();
    for (auto _ : state) state.SetIterationTime(decodeTitleOnce());
    state.counters["pictures"] = static_cast<double>(list.paths.size());
    state.counters["missing"] = list.missing;
}
BENCHMARK(BM_DecodeTitlePictures)->Apply(medianOfRepetitions)->UseManualTime();

// One build and one full decode per iteration, in alternating order.
void BM_TitleRatio(benchmark::State& state) {
    if (!openEngine()) return state.SkipWithError("cannot open the headless screen");
    std::vector<double> buildTimes, decodeTimes;
    bool buildFirst = true;
    for (auto _ : state) {
        if (buildFirst) buildTimes.push_back(buildTitleOnce());
        decodeTimes.push_back(decodeTitleOnce());
        if (!buildFirst) buildTimes.push_back(buildTitleOnce());
        buildFirst = !buildFirst;
    }
    frames::clear();
    textures::clear();
    const double buildMedian = median(buildTimes), decodeMedian = median(decodeTimes);
    state.counters["build_us"] = buildMedian * 1e6;
    state.counters["decode_us"] = decodeMedian * 1e6;
    state.counters["build_over_decode"] = decodeMedian > 0 ? buildMedian / decodeMedian : 0;
}
BENCHMARK(BM_TitleRatio)->Apply(medianOfRepetitions);

// The title's first drawn frame against decoding every picture the title names, side by side.
void BM_TitleFirstFrameRatio(benchmark::State& state) {
    if (!openEngine()) return state.SkipWithError("cannot open the headless screen");
    int decodedByFrame = 0;
    interleavedRatio(state, "first_frame_over_decode", [&] {
        const int before = textures::decodedCount();
        titleFirstFrameOnce();
        decodedByFrame = textures::decodedCount() - before;
    }, [] { decodeTitleOnce(); });
    state.counters["pictures_decoded_by_frame"] = decodedByFrame;
    frames::clear();
    textures::clear();
}
BENCHMARK(BM_TitleFirstFrameRatio)->Apply(medianOfRepetitions);

}  // namespace
