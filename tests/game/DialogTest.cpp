// The dialog base (hit order, pulse, swallowing, closing) and the level-won and level-lost
// dialogs: the saved result, the stars shown, where each button leads, their leaving and their
// plates.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/model/GameStat.h"
#include "app/model/danli.h"
#include "battle/GameLayer.h"
#include "dialogs/BattleAnswers.h"
#include "dialogs/GameOver.h"
#include "dialogs/ResultSummary.h"
#include "dialogs/ShiBai.h"
#include "engine/audio/Audio.h"
#include "engine/base/Clock.h"
#include "engine/input/Touch.h"
#include "engine/platform/Graphics.h"
#include "engine/platform/Platform.h"
#include "engine/store/SettingsStore.h"
#include "engine/text/Labels.h"
#include "screens/StartLayer.h"
#include "widgets/DialogLayer.h"

using namespace engine;

namespace {
constexpr Vec2 kLeftButton{511.2f, 192};   // retry in both dialogs
constexpr Vec2 kRightButton{624.8f, 192};  // confirm (won) / back (lost)

std::string levelKey(int level) {
    char key[16];
    std::snprintf(key, sizeof key, "Level%d", level);
    return key;
}

const char* runningLayerType() {
    Scene* scene = director::getRunningScene();
    Node* layer = scene ? scene->getLayer() : nullptr;
    return layer ? layer->typeName() : "none";
}

template <class T>
T* childOf(Node* parent) {
    for (const auto& c : parent->getChildren())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    for (const auto& l : lines)
        if (l == line) return true;
    return false;
}

}  // namespace

class DialogTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The battle's task read-outs open a TrueType font; closing the surface releases it.
        ASSERT_TRUE(platform::openHeadless());
        StartLayer::CreateScene();  // registers the monster frames the battle shows
        SettingsStore& store = settings();
        for (int i = 0; i < kLevels; ++i) store.setInt(levelKey(i), 0);
        for (const char* key : {"MaxLevel", "RenWu1", "RenWu2", "RenWu3"}) store.setInt(key, 0);
        store.setInt("Meney", 1000);
        markSignedInToday();
        danli* d = danli::getInter();
        d->currentLevel = 0;
        d->levelStars = 0;
        d->musicOn = 1;
        audio::setRecording(true);
        audio::takeRecorded();
        log::takeCaptured();
    }
    void TearDown() override {
        audio::setRecording(false);
        GameTest::TearDown();
        platform::close();
    }

    // A running battle of a level, as the level map starts it.
    GameLayer* startBattle(int level) {
        danli::getInter()->currentLevel = level;
        director::runWithScene(GameLayer::CreateScene());
        ticks(1);
        return dynamic_cast<GameLayer*>(director::getRunningScene()->getLayer());
    }
};

// --- The dialog base, on a small dialog whose buttons overlap ---------------------------------

namespace {
// Two buttons that overlap between x 60 and 100: "first" (tag 7) is listed first but drawn
// below "second" (tag 3). A third button (tag 9) is refused by CanPress.
class ProbeDialog : public DialogLayer {
public:
    explicit ProbeDialog(float pulse = 0.01f) : DialogLayer(pulse) {}
    bool init() override {
        if (!DialogLayer::init()) return false;
        first = AddButton("queding.png", 50, 50, 7);    // box x 0..100
        second = AddButton("chonglai.png", 110, 50, 3);  // box x 60..160, drawn above
        refused = AddButton("btnback.png", 500, 50, 9);
        InitTouchInfo();
        return true;
    }
    bool CanPress(int tag) override { return tag != 9; }
    void OnButton(int tag) override { pressed.push_back(tag); }

    Ptr<Sprite> first, second, refused;
    std::vector<int> pressed;
};

// A probe alone in the running scene (actions run only on nodes of the running scene).
Ptr<ProbeDialog> makeProbe(float pulse = 0.01f) {
    auto probe = std::make_shared<ProbeDialog>(pulse);
    EXPECT_TRUE(probe->init());
    auto scene = Scene::create();
    scene->addChild(probe);
    director::runWithScene(scene);
    director::tick();  // a scene already running is swapped at the end of the tick
    return probe;
}

}  // namespace

TEST_F(DialogTest, ButtonsAreTestedInListOrderNotDrawingOrder) {
    struct Case {
        Vec2 point;
        std::vector<int> pressed;
    };
    const Case cases[] = {
        {{80, 50}, {7}},   // both boxes: the first listed wins although the second is drawn above
        {{130, 50}, {3}},  // only the second
        {{30, 50}, {7}},   // only the first
        {{300, 50}, {}},   // neither
        {{80, 101}, {}},   // just above both boxes
    };
    for (const Case& c : cases) {
        auto probe = makeProbe();
        ASSERT_TRUE(probe->TouchBegan(c.point));  // claimed, hit or not
        ticks(3);
        EXPECT_EQ(probe->pressed, c.pressed) << c.point.x << "," << c.point.y;
    }
}

TEST_F(DialogTest, PulseGrowsAndShrinksThenActsOnItsLastStep) {
    struct Case {
        float seconds;
        int ticksToAct;  // each half lasts ceil(seconds x 60) ticks
    };
    for (Case c : {Case{0.01f, 2}, Case{0.1f, 12}}) {
        auto probe = makeProbe(c.seconds);
        probe->TouchBegan({30, 50});
        ticks(c.ticksToAct / 2);
        EXPECT_FLOAT_EQ(probe->first->getScale(), 1.1f) << c.seconds;
        ticks(c.ticksToAct / 2 - 1);
        EXPECT_TRUE(probe->pressed.empty()) << c.seconds << ": acted before the pulse ended";
        ticks(1);
        EXPECT_EQ(probe->pressed, std::vector<int>{7}) << c.seconds;
        EXPECT_FLOAT_EQ(probe->first->getScale(), 1.0f) << c.seconds;
        EXPECT_EQ(probe->second->getScale(), 1.0f);  // the other button never moved
    }
}

TEST_F(DialogTest, ASecondPressDuringThePulseAndARefusedButtonDoNothing) {
    auto probe = makeProbe(0.1f);
    probe->TouchBegan({30, 50});
    ticks(3);
    probe->TouchBegan({130, 50});  // another button while the first still pulses
    probe->TouchBegan({30, 50});   // the same one again
    ticks(20);
    EXPECT_EQ(probe->pressed, std::vector<int>{7});
    EXPECT_EQ(probe->second->getScale(), 1.0f);

    EXPECT_TRUE(probe->TouchBegan({500, 50}));  // refused: claimed, but no pulse and no action
    EXPECT_EQ(probe->refused->getNumberOfRunningActions(), 0);
    ticks(20);
    EXPECT_EQ(probe->pressed, std::vector<int>{7});

    probe->TouchBegan({130, 50});  // after the pulse, presses work again
    ticks(12);
    EXPECT_EQ(probe->pressed, (std::vector<int>{7, 3}));
}

TEST_F(DialogTest, AnAnswerReachesTheBattleUnderTheDialogThenTheDialogCloses) {
    GameLayer* battle = startBattle(0);
    ASSERT_TRUE(battle);
    const size_t children = battle->getChildren().size();
    auto probe = std::make_shared<ProbeDialog>();
    ASSERT_TRUE(probe->init());
    battle->addChild(probe, 6);
    ASSERT_EQ(touch::listenerCount(probe.get()), 1);
    GameStat = GameMode::pause;
    BattleUnder(*probe).Continue();
    probe->Close();
    EXPECT_EQ(GameStat, GameMode::jixu);
    EXPECT_EQ(probe->getParent(), nullptr);
    EXPECT_EQ(battle->getChildren().size(), children);
    EXPECT_EQ(touch::listenerCount(probe.get()), 0);
    probe->Close();  // a second close is harmless
    EXPECT_EQ(probe->getParent(), nullptr);

    // Over anything that is not a battle, the answers go nowhere.
    auto parent = Layer::create();
    parent->addChild(probe, 6);
    GameStat = GameMode::pause;
    BattleUnder(*probe).Continue();
    BattleUnder(*probe).Leave();
    BattleUnder(*probe).Give(Goods::Gold(500));
    EXPECT_EQ(GameStat, GameMode::pause);
    EXPECT_EQ(settings().getInt("Meney"), 1000);
}

// --- What the level-won dialog saves ------------------------------------------------------

TEST_F(DialogTest, WonDialogSavesTheBestStarsAndOpensTheNextLevelOnlyOnThreeStarsAtTheFrontier) {
    struct Case {
        const char* what;
        int level, maxLevel, bestBefore, stars;
        int bestAfter, maxAfter;
        bool tasksCleared;
    };
    const Case cases[] = {
        {"three stars at the frontier", 0, 0, 0, 3, 3, 1, true},
        {"two stars at the frontier", 0, 0, 0, 2, 2, 0, false},
        {"one star at the frontier", 3, 3, 0, 1, 1, 3, false},
        {"fewer stars than before keep the best", 2, 2, 3, 1, 3, 2, false},
        {"three stars replaying an earlier level", 1, 3, 2, 3, 3, 3, false},
        {"three stars beyond the frontier", 4, 2, 0, 3, 3, 5, true},
        {"three stars on the last level", 7, 7, 1, 3, 3, 8, true},
    };
    for (const Case& c : cases) {
        SettingsStore& store = settings();
        for (int i = 0; i < kLevels; ++i) store.setInt(levelKey(i), 0);
        store.setInt(levelKey(c.level), c.bestBefore);
        store.setInt("MaxLevel", c.maxLevel);
        store.setInt("RenWu1", 50);
        store.setInt("RenWu2", 20);
        store.setInt("RenWu3", 7);
        danli::getInter()->currentLevel = c.level;
        danli::getInter()->levelStars = c.stars;

        ASSERT_TRUE(GameOver::create()) << c.what;

        EXPECT_EQ(store.getInt(levelKey(c.level)), c.bestAfter) << c.what;
        EXPECT_EQ(store.getInt("MaxLevel"), c.maxAfter) << c.what;
        for (int i = 0; i < kLevels; ++i)
            if (i != c.level) {
                EXPECT_EQ(store.getInt(levelKey(i)), 0) << c.what << ": " << levelKey(i);
            }
        std::vector<int> tasks = {store.getInt("RenWu1"), store.getInt("RenWu2"), store.getInt("RenWu3")};
        const std::vector<int> cleared{0, 0, 0}, kept{50, 20, 7};
        EXPECT_EQ(tasks, c.tasksCleared ? cleared : kept) << c.what;
    }
}

TEST_F(DialogTest, LostDialogSavesNothing) {
    SettingsStore& store = settings();
    store.setInt("Level2", 2);
    store.setInt("MaxLevel", 2);
    store.setInt("RenWu1", 12);
    danli::getInter()->currentLevel = 2;
    danli::getInter()->levelStars = 3;  // left over from an earlier win: must not count here
    ASSERT_TRUE(ShiBai::create());
    EXPECT_EQ(store.getInt("Level2"), 2);
    EXPECT_EQ(store.getInt("MaxLevel"), 2);
    EXPECT_EQ(store.getInt("RenWu1"), 12);
    EXPECT_EQ(store.getInt("Level3"), 0);
}

// --- What the dialogs show ---------------------------------------------------------------

TEST_F(DialogTest, WonDialogShowsAsManyStarsAsTheRunEarned) {
    danli::getInter()->currentLevel = 4;
    for (int stars = 1; stars <= 3; ++stars) {
        danli::getInter()->levelStars = stars;
        auto dialog = GameOver::create();
        ASSERT_EQ(dialog->starList.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(dialog->starList[static_cast<size_t>(i)]->isVisible(), i < stars)
                << stars << " stars, star " << i;
        EXPECT_EQ(dialog->starList[1]->pictureName(), "xing2.png");  // the middle one stands higher
        EXPECT_GT(dialog->starList[1]->getPositionY(), dialog->starList[0]->getPositionY());
        EXPECT_EQ(dialog->levelLabel->getString(), "5");
    }
}

TEST_F(DialogTest, BothDialogsListTheRightButtonBeforeTheRetryButtonAndAskForAnAdvert) {
    danli::getInter()->currentLevel = 6;
    danli::getInter()->levelStars = 1;
    log::takeCaptured();
    auto won = GameOver::create();
    auto lost = ShiBai::create();
    // Each dialog asks the host twice (load, then show); the desktop has no host, so each call
    // logs its failure.
    EXPECT_EQ(log::takeCaptured().size(), 4u);
    for (DialogLayer* dialog : {static_cast<DialogLayer*>(won.get()), static_cast<DialogLayer*>(lost.get())}) {
        ASSERT_EQ(dialog->btnList.size(), 2u) << dialog->typeName();
        EXPECT_EQ(dialog->btnList[0]->getTag(), 1) << dialog->typeName();
        EXPECT_EQ(dialog->btnList[1]->getTag(), 0) << dialog->typeName();
        EXPECT_EQ(dialog->btnList.sprite(1)->pictureName(), "chonglai.png") << dialog->typeName();
        EXPECT_EQ(dialog->ButtonAt(kRightButton), dialog->btnList[0].get()) << dialog->typeName();
        EXPECT_EQ(dialog->ButtonAt(kLeftButton), dialog->btnList[1].get()) << dialog->typeName();
    }
    EXPECT_EQ(won->btnList.sprite(0)->pictureName(), "queding.png");
    EXPECT_EQ(lost->btnList.sprite(0)->pictureName(), "btnback.png");
    EXPECT_EQ(lost->levelLabel->getString(), "7");
}

// --- Over a battle -------------------------------------------------------------------------

TEST_F(DialogTest, ATouchOnEitherDialogNeverReachesTheBattle) {
    const Vec2 shot{300, 400};  // above the cannon: a shot when the battle gets it
    {
        GameLayer* battle = startBattle(0);
        ASSERT_TRUE(battle);
        battle->TouchBegan(shot);  // the fixture itself: without a dialog the tap fires
        ASSERT_EQ(stateOf(battle).bullets.size(), 1u);
    }
    for (int lost = 0; lost <= 1; ++lost) {
        GameLayer* battle = startBattle(0);
        ASSERT_TRUE(battle);
        int goldBefore = settings().getInt("Meney");
        danli::getInter()->levelStars = 2;
        if (lost)
            battle->addChild(ShiBai::create(), 9);
        else
            battle->addChild(GameOver::create(), 10);
        GameStat = GameMode::TimeOver;
        for (Vec2 p : {shot, Vec2{568, 320}, Vec2{1100, 600}}) tap(p);  // outside the buttons
        ticks(3);
        EXPECT_TRUE(stateOf(battle).bullets.empty()) << (lost ? "ShiBai" : "GameOver");
        EXPECT_EQ(settings().getInt("Meney"), goldBefore);
        EXPECT_STREQ(runningLayerType(), "GameLayer");
        EXPECT_EQ(director::getRunningScene()->getLayer(), battle);
    }
}

TEST_F(DialogTest, EachButtonLeadsToItsSceneAfterThePulse) {
    struct Case {
        bool won;
        Vec2 button;
        int musicOn;
        const char* scene;
        const char* logLine;
        bool stopsMusic;
    };
    const Case cases[] = {
        {true, kRightButton, 1, "ChooseLevelScene", "xiayiguan", true},
        {true, kRightButton, 0, "ChooseLevelScene", "xiayiguan", true},  // stops it even with sound off
        {true, kLeftButton, 1, "GameLayer", "chonglai", false},
        {false, kRightButton, 1, "ChooseLevelScene", "xiayiguan", true},
        {false, kRightButton, 0, "ChooseLevelScene", "xiayiguan", true},
        {false, kLeftButton, 0, "GameLayer", "chonglai", false},
    };
    for (const Case& c : cases) {
        std::string what = std::string(c.won ? "won " : "lost ") + c.logLine + " music " + std::to_string(c.musicOn);
        danli::getInter()->musicOn = c.musicOn;
        GameLayer* battle = startBattle(5);
        ASSERT_TRUE(battle) << what;
        GameStat = GameMode::TimeOver;
        danli::getInter()->levelStars = 1;
        if (c.won)
            battle->addChild(GameOver::create(), 10);
        else
            battle->addChild(ShiBai::create(), 9);
        audio::takeRecorded();
        log::takeCaptured();

        tap(c.button);
        ticks(1);
        EXPECT_EQ(director::getRunningScene()->getLayer(), battle) << what << ": left before the pulse ended";
        ticks(1);
        EXPECT_STREQ(runningLayerType(), c.scene) << what;
        EXPECT_NE(director::getRunningScene()->getLayer(), battle) << what;
        EXPECT_TRUE(contains(log::takeCaptured(), c.logLine)) << what;
        EXPECT_EQ(contains(audio::takeRecorded(), "stopmusic"), c.stopsMusic) << what;
        EXPECT_EQ(danli::getInter()->currentLevel, 5) << what;
        if (std::string(c.scene) == "GameLayer") {
            EXPECT_EQ(GameStat, GameMode::Gameing) << what;
        }
    }
}

TEST_F(DialogTest, RetryAfterTheTimeRanOutStartsALevelThatRuns) {
    // The whole road: the time runs out with no task done, the battle opens the lost dialog,
    // retry builds a fresh battle. The old battle must not run its frame once more under the
    // new battle's "Gameing" and end the new level before it starts.
    GameLayer* battle = startBattle(2);
    ASSERT_TRUE(battle);
    clock::setVirtual(clock::nowMicros() + 301LL * 1000000);
    ticks(1);
    ASSERT_EQ(GameStat, GameMode::TimeOver);
    ASSERT_TRUE(childOf<ShiBai>(battle));

    tap(kLeftButton);
    ticks(2);
    auto* fresh = dynamic_cast<GameLayer*>(director::getRunningScene()->getLayer());
    ASSERT_TRUE(fresh);
    ASSERT_NE(fresh, battle);
    ticks(5);
    EXPECT_EQ(GameStat, GameMode::Gameing);
    EXPECT_EQ(childOf<ShiBai>(fresh), nullptr);
    EXPECT_EQ(childOf<GameOver>(fresh), nullptr);
    EXPECT_EQ(stateOf(fresh).levelEndTime - stateOf(fresh).levelNowTime, 300);
}

TEST_F(DialogTest, WinningAtTheEndOfTheTimeSavesOnceAndConfirmLeadsToTheMap) {
    settings().setInt("RenWu1", 50);  // task 1 of level 0 done
    GameLayer* battle = startBattle(0);
    ASSERT_TRUE(battle);
    clock::setVirtual(clock::nowMicros() + 301LL * 1000000);
    ticks(1);
    auto* dialog = childOf<GameOver>(battle);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->getLocalZOrder(), 10);
    EXPECT_EQ(danli::getInter()->levelStars, 1);
    EXPECT_EQ(settings().getInt("Level0"), 1);
    EXPECT_EQ(settings().getInt("MaxLevel"), 0);
    EXPECT_EQ(settings().getInt("RenWu1"), 50);

    ticks(10);  // the battle stays idle: no second dialog
    int dialogs = 0;
    for (const auto& c : battle->getChildren()) dialogs += dynamic_cast<GameOver*>(c.get()) ? 1 : 0;
    EXPECT_EQ(dialogs, 1);

    tap(kRightButton);
    ticks(2);
    EXPECT_STREQ(runningLayerType(), "ChooseLevelScene");
}

// A result dialog leaves with the battle when its button replaces the scene; for its last
// frames it is still a picture over the new scene, shrinking away about its centre, whole: the
// map never shows through it there, while its dim fades from the map.
TEST_F(DialogTest, AResultDialogShrinksAwayOverTheSceneThatReplacesIt) {
    auto pixelNow = [](Vec2 at) {
        gfx::beginFrame();
        director::drawScene();
        gfx::endFrame();
        const Color4B c = gfx::pixelAt(static_cast<int>(at.x), static_cast<int>(at.y));
        return std::vector<int>{c.r, c.g, c.b};
    };
    auto distance = [](const std::vector<int>& a, const std::vector<int>& b) {
        int d = 0;
        for (size_t i = 0; i < a.size(); ++i) d += std::abs(a[i] - b[i]);
        return d;
    };
    const Vec2 centre{568, 320};  // the pivot: the panel stays there while it shrinks
    const Vec2 dim{150, 320};     // beside the panel, under the dim only
    for (bool won : {true, false}) {
        const char* what = won ? "won" : "lost";
        GameLayer* battle = startBattle(1);
        ASSERT_TRUE(battle) << what;
        GameStat = GameMode::TimeOver;
        danli::getInter()->levelStars = 1;
        if (won)
            battle->addChild(GameOver::create(), 10);
        else
            battle->addChild(ShiBai::create(), 9);
        ticks(40);  // arrived, stars and all
        const std::vector<int> shown = pixelNow(centre);

        tap(kRightButton);
        ticks(2);
        ASSERT_STREQ(runningLayerType(), "ChooseLevelScene") << what;
        ASSERT_EQ(director::leavingCount(), 1) << what;
        Node* mapLayer = director::getRunningScene()->getLayer();
        std::vector<std::vector<int>> dims;
        for (int frame = 1; frame <= DialogLayer::kExitTicks; ++frame) {
            const std::vector<int> over = pixelNow(centre);
            mapLayer->setVisible(false);
            EXPECT_EQ(pixelNow(centre), over) << what << ", exit frame " << frame << ": the map shows through";
            mapLayer->setVisible(true);
            if (frame == 1) {
                EXPECT_LE(distance(over, shown), 12) << what;
            }
            dims.push_back(pixelNow(dim));
            ticks(1);
        }
        EXPECT_EQ(director::leavingCount(), 0) << what;
        const std::vector<int> map = pixelNow(dim);
        ticks(5);
        ASSERT_EQ(pixelNow(dim), map) << what << ": the map itself stands still there";
        ASSERT_GT(distance(dims.front(), map), 40) << what << ": dimmed at first";
        for (size_t i = 1; i < dims.size(); ++i)
            EXPECT_LT(distance(dims[i], map), distance(dims[i - 1], map)) << what << ", exit frame " << i + 1;
        EXPECT_GT(distance(pixelNow(centre), shown), 40) << what;  // (the panel gone: the map there)
    }
}

// The result plates' read-outs are laid out in boxes: their size (what the driver prints) is the
// box whatever the font library measures, the letters go where the box's alignment puts them,
// and a text too long for its box is drawn smaller inside it, never over its neighbour.
TEST_F(DialogTest, ThePlatesReadOutsKeepTheirBoxesWhateverTheTextMeasures) {
    auto label = TTFLabel::create("0 catches", "fonts/Quicksand-Bold.ttf", 24);
    const Size measured = label->getContentSize();
    ASSERT_GT(measured.width, 60);
    struct Case {
        float alignX, x;
    };
    for (const Case& c : {Case{0, 0}, Case{0.5f, std::round((150 - measured.width) / 2)}, Case{1, 150 - measured.width}}) {
        label->setBox({150, 40}, c.alignX);
        EXPECT_EQ(label->getContentSize(), Size(150, 40)) << c.alignX;
        const Rect r = label->textRect();
        EXPECT_EQ(r.origin.x, c.x) << c.alignX;
        EXPECT_EQ(r.origin.y, std::round((40 - measured.height) / 2)) << c.alignX;
        EXPECT_EQ(r.size, measured) << c.alignX;
    }
    label->setString("1 catch");
    EXPECT_EQ(label->getContentSize(), Size(150, 40));
    EXPECT_LT(label->textRect().size.width, measured.width);
    EXPECT_EQ(label->textRect().maxX(), 150) << "still against the right edge";
    label->setString("1234567890 catches");
    EXPECT_EQ(label->getContentSize(), Size(150, 40));
    EXPECT_EQ(label->textRect().size.width, 150);
    EXPECT_LT(label->textRect().size.height, measured.height);

    // On the plate, absurd earnings stay inside its dark face, within the gold rim, on the
    // face's middle line, the gold and the catches apart. The face is measured on the plate's
    // picture as drawn, alone at the middle of the screen: from its centre out to the rim.
    auto plate = EarningsPlate({123456789, 987654}, 568, 122);
    Node* picture = nullptr;
    std::vector<Rect> texts;
    for (const auto& child : plate->getChildren()) {
        if (auto* t = dynamic_cast<TTFLabel*>(child.get()))
            texts.push_back(t->getNodeToParentTransform().applyToRect(t->textRect()));
        else if (auto* sprite = dynamic_cast<Sprite*>(child.get()); sprite && sprite->pictureName() == "ResultPlate.png")
            picture = sprite;
    }
    ASSERT_EQ(texts.size(), 2u);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getBoundingBox(), Rect(-153, -20, 306, 40)) << "the plate keeps its box";
    auto alone = Scene::create();
    auto drawn = Sprite::create("ResultPlate.png");
    drawn->setPosition(568, 320);
    alone->addChild(drawn);
    director::runWithScene(alone);
    director::tick();
    gfx::beginFrame();
    director::drawScene();
    gfx::endFrame();
    auto face = [](int x, int y) {  // the dark violet inside, not the gold rim or the ink
        const Color4B c = gfx::pixelAt(x, y);
        return c.b > c.r + 15 && c.r < 90 && c.g < 70;
    };
    ASSERT_TRUE(face(568, 320));
    int left = 568, right = 568, bottom = 320, top = 320;
    while (face(left - 1, 320)) --left;
    while (face(right + 1, 320)) ++right;
    while (face(568, bottom - 1)) --bottom;
    while (face(568, top + 1)) ++top;
    const Rect inner(static_cast<float>(left - 568), static_cast<float>(bottom - 320), static_cast<float>(right + 1 - left),
                     static_cast<float>(top + 1 - bottom));
    EXPECT_GT(inner.size.width, 280);
    EXPECT_GT(inner.size.height, 18);
    for (const Rect& r : texts) {
        EXPECT_GE(r.minX(), inner.minX());
        EXPECT_LE(r.maxX(), inner.maxX());
        EXPECT_NEAR(r.minY() + r.size.height / 2, inner.minY() + inner.size.height / 2, 1);
    }
    EXPECT_LE(texts[0].maxX(), texts[1].minX());
}
