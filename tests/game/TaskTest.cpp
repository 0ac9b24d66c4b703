// The level tasks: the read-outs a battle builds from the saved frontier level, the task step of
// a capture with its saved progress, the victory test, and the star count at the end of the time.
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/model/GameStat.h"
#include "app/model/danli.h"
#include "battle/GameLayer.h"
#include "dialogs/GameOver.h"
#include "engine/store/SettingsStore.h"
#include "hud/RenWu.h"
#include "screens/StartLayer.h"

using namespace engine;

namespace {

// A task read-out's count: the multiply sign (U+00D7) and the captures still missing.
std::string times(int remaining) { return "\xC3\x97" + std::to_string(remaining); }

// A default Saved is a fresh profile, so battle({}) starts at frontier level 0 with nothing
// captured. renWu holds captures already made, not captures still missing: with a target of 50, a
// saved 20 shows as 30 left.
struct Saved {
    int maxLevel = 0;
    int renWu[3] = {0, 0, 0};
};

// The tests call PanDuanIsRenWu(kind) directly in place of a real capture, so no monster, bullet
// or net is needed. They then compare three views of the same progress: the labels on screen, the
// settings store and the GameOver dialogs hanging under the layer.
class TaskTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        StartLayer::CreateScene();  // registers the monster frames the battle spawns with
        danli* d = danli::getInter();
        d->currentLevel = 0;
        // Cleared so that a star count found later must come from the battle under test.
        d->levelStars = 0;
        d->musicOn = 0;
    }
    void TearDown() override {
        // danli is reached through a shared accessor, so the setting changed in SetUp is put back
        // here for whatever test runs next.
        danli::getInter()->musicOn = 1;
        GameTest::TearDown();
    }

    // A battle of level 0 over the given saved progress.
    Ptr<GameLayer> battle(const Saved& saved) {
        SettingsStore& store = settings();
        // The saved values have to be in the store before GameLayer::create, because the battle
        // works out its task row and remaining counts while it is being built.
        store.setInt("MaxLevel", saved.maxLevel);
        // Array slots 0 to 2 map to the keys RenWu1 to RenWu3.
        for (int k = 0; k < 3; ++k) store.setInt("RenWu" + std::to_string(k + 1), saved.renWu[k]);
        store.setInt("Level", 1);
        store.setInt("jingyan", 0);
        store.setInt("Level0", 0);
        markSignedInToday();
        auto layer = GameLayer::create();
        // An ASSERT macro returns without a value and so cannot be used in a function that returns
        // one. This check only records the failure, and callers repeat it with ASSERT_TRUE before
        // they use the pointer.
        EXPECT_TRUE(layer);
        return layer;
    }

    static std::vector<std::string> counts(const GameLayer& layer) {
        std::vector<std::string> texts;
        for (const auto& task : stateOf(layer).renWus) texts.push_back(task->countLabel->getString());
        return texts;
    }
    // Reads the store rather than the layer, so a count that changed on screen but was not saved
    // shows up as a difference.
    static std::vector<int> savedProgress() {
        return {settings().getInt("RenWu1"), settings().getInt("RenWu2"), settings().getInt("RenWu3")};
    }
    // Looks at direct children of the layer. The pointers are borrowed from the layer and must not
    // be used after it is gone.
    static std::vector<GameOver*> wonDialogs(const GameLayer& layer) {
        std::vector<GameOver*> found;
        for (const auto& child : layer.getChildren())
            if (auto* dialog = dynamic_cast<GameOver*>(child.get())) found.push_back(dialog);
        return found;
    }
};

}  // namespace

TEST_F(TaskTest, FirstBattleShowsKindsZeroOneAndTwoEachWithFiftyInARowAtTheTopRight) {
    auto layer = battle({});
    ASSERT_TRUE(layer);
    ASSERT_EQ(stateOf(layer).renWus.size(), 3u);
    // The steps are 0.65, 0.75 and 0.85 of a 1136 wide screen, for example 0.75 * 1136 = 852.
    const float xs[] = {738.4f, 852.0f, 965.6f};
    for (int k = 0; k < 3; ++k) {
        const RenWu& task = *stateOf(layer).renWus[static_cast<size_t>(k)];
        SCOPED_TRACE(k);
        EXPECT_EQ(task.getParent(), layer.get());
        EXPECT_EQ(task.getLocalZOrder(), 5);
        EXPECT_FLOAT_EQ(task.getPositionX(), xs[k]);
        EXPECT_FLOAT_EQ(task.getPositionY(), 544);
        EXPECT_EQ(task.taskKind, k);
        EXPECT_EQ(task.remaining, 50);
        // Picture names count from 1 while kinds count from 0, so kind 0 shows icon1.png.
        EXPECT_EQ(task.icon->pictureName(), "icon" + std::to_string(k + 1) + ".png");
        EXPECT_EQ(task.icon->getPosition(), Vec2(0, 0));
        EXPECT_EQ(task.countLabel->getString(), times(50));
        EXPECT_EQ(task.countLabel->getColor(), (Color3B{255, 255, 255}));
        // The count stands right of the icon's centre by 0.6 of the icon's width, on its line.
        EXPECT_FLOAT_EQ(task.countLabel->getPositionX(), task.icon->getContentSize().width * 0.6f);
        EXPECT_FLOAT_EQ(task.countLabel->getPositionY(), 0);
        EXPECT_GT(task.icon->getContentSize().width, 0);
    }
}

TEST_F(TaskTest, TheTasksComeFromTheSavedFrontierLevelLessItsSavedProgress) {
    // currentLevel stays 0 in every case, so a row that differs from kinds 0, 1, 2 can only follow
    // from the saved MaxLevel. In the second case the targets of 70 less 69, 0 and 12 leave 1, 70
    // and 58.
    struct Case {
        const char* what;
        Saved saved;
        int kinds[3];
        int targets[3];
        std::string texts[3];
    } cases[] = {
        {"frontier 2 while level 0 is played", {2, {0, 0, 0}}, {6, 7, 8}, {80, 80, 80}, {times(80), times(80), times(80)}},
        {"saved progress is taken off", {1, {69, 0, 12}}, {3, 4, 5}, {70, 70, 70}, {times(1), times(70), times(58)}},
        {"one past the last level (every level won) shows the last row", {kLevels, {0, 0, 0}}, {4, 8, 12}, {90, 88, 99},
         {times(90), times(88), times(99)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto layer = battle(c.saved);
        ASSERT_TRUE(layer);
        ASSERT_EQ(stateOf(layer).renWus.size(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(stateOf(layer).renWus[k]->taskKind, c.kinds[k]);
            EXPECT_EQ(stateOf(layer).renWus[k]->icon->pictureName(), "icon" + std::to_string(c.kinds[k] + 1) + ".png");
            // taskTarget and taskRemaining are indexed from 1, renWus from 0, hence the k + 1.
            EXPECT_EQ(stateOf(layer).taskTarget[k + 1], c.targets[k]);
            EXPECT_EQ(stateOf(layer).taskRemaining[k + 1], c.targets[k] - c.saved.renWu[k]);
            EXPECT_EQ(stateOf(layer).renWus[k]->countLabel->getString(), c.texts[k]);
        }
    }
}

TEST_F(TaskTest, AMatchingCaptureLowersItsCountAndSavesTheCapturesCountedSoFar) {
    auto layer = battle({});
    ASSERT_TRUE(layer);
    layer->PanDuanIsRenWu(0);
    EXPECT_EQ(counts(*layer), (std::vector<std::string>{times(49), times(50), times(50)}));
    EXPECT_EQ(savedProgress(), (std::vector<int>{1, 0, 0}));
    layer->PanDuanIsRenWu(2);
    layer->PanDuanIsRenWu(2);
    EXPECT_EQ(counts(*layer), (std::vector<std::string>{times(49), times(50), times(48)}));
    // The saved number is target minus remaining: 50 - 48 = 2 for the third task.
    EXPECT_EQ(savedProgress(), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(GameStat, GameMode::Gameing);
    EXPECT_TRUE(wonDialogs(*layer).empty());
}

TEST_F(TaskTest, ProgressCarriedOverIsCountedOnFromTheSavedValue) {
    auto layer = battle({0, {20, 0, 0}});
    ASSERT_TRUE(layer);
    layer->PanDuanIsRenWu(0);
    EXPECT_EQ(counts(*layer)[0], times(29));
    // 50 - 20 leaves 30, the capture makes it 29, and 50 - 29 = 21 is saved. Counting just this
    // battle's captures would store 1 and lose the earlier 20.
    EXPECT_EQ(settings().getInt("RenWu1"), 21);
}

TEST_F(TaskTest, ACaptureNoTaskCountsChangesNothing) {
    auto layer = battle({0, {3, 4, 5}});
    ASSERT_TRUE(layer);
    // Kind 7 is in none of the three tasks, whose kinds are 0, 1 and 2.
    layer->PanDuanIsRenWu(7);
    EXPECT_EQ(counts(*layer), (std::vector<std::string>{times(47), times(46), times(45)}));
    EXPECT_EQ(savedProgress(), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(GameStat, GameMode::Gameing);
    EXPECT_TRUE(wonDialogs(*layer).empty());
}

TEST_F(TaskTest, TargetsAlreadyMetWinAtTheFirstCaptureOfAnyKind) {
    auto layer = battle({0, {50, 50, 50}});
    ASSERT_TRUE(layer);
    EXPECT_EQ(GameStat, GameMode::Gameing);  // building the battle decides nothing
    // The victory test runs after a capture even when its kind matches no task; otherwise a battle
    // that starts with all targets met could not be won this way.
    layer->PanDuanIsRenWu(7);
    EXPECT_EQ(GameStat, GameMode::shengli);
    EXPECT_EQ(danli::getInter()->levelStars, 3);
    EXPECT_EQ(wonDialogs(*layer).size(), 1u);
}

TEST_F(TaskTest, TheCaptureThatFinishesTheLastTaskWinsAtOnceWithThreeStars) {
    auto layer = battle({0, {50, 50, 49}});
    ASSERT_TRUE(layer);
    EXPECT_EQ(counts(*layer), (std::vector<std::string>{times(0), times(0), times(1)}));
    layer->PanDuanIsRenWu(2);
    EXPECT_EQ(counts(*layer), (std::vector<std::string>{times(0), times(0), times(0)}));
    EXPECT_EQ(GameStat, GameMode::shengli);
    EXPECT_EQ(danli::getInter()->levelStars, 3);
    auto dialogs = wonDialogs(*layer);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->getLocalZOrder(), 10);
    // The won dialog saved the result at the frontier: next level open, its tasks from zero.
    EXPECT_EQ(settings().getInt("Level0"), 3);
    EXPECT_EQ(settings().getInt("MaxLevel"), 1);
    EXPECT_EQ(savedProgress(), (std::vector<int>{0, 0, 0}));
}

TEST_F(TaskTest, CapturesAfterTheBattleIsDecidedCountNothingAndOpenNoSecondDialog) {
    for (GameMode decided : {GameMode::shengli, GameMode::TimeOver}) {
        SCOPED_TRACE(modeWord(decided));
        // The first task is one capture short, so if the decided mode were not checked, the next
        // call would finish it, save 50 and win.
        auto layer = battle({0, {49, 50, 50}});
        ASSERT_TRUE(layer);
        // Set after the battle is built, since a new battle starts in Gameing.
        GameStat = decided;
        layer->PanDuanIsRenWu(0);
        EXPECT_EQ(counts(*layer), (std::vector<std::string>{times(1), times(0), times(0)}));
        EXPECT_EQ(savedProgress(), (std::vector<int>{49, 50, 50}));
        EXPECT_EQ(GameStat, decided);
        EXPECT_TRUE(wonDialogs(*layer).empty());
    }
    // Won in the middle of a frame: a second capture in the same frame leaves the progress that
    // the won dialog just cleared for the next level.
    auto layer = battle({0, {50, 50, 49}});
    ASSERT_TRUE(layer);
    layer->PanDuanIsRenWu(2);
    // Kind 0 belongs to a task whose target is met. Saving it again would put 50 back into RenWu1,
    // and the next level would begin with captures it never had.
    layer->PanDuanIsRenWu(0);
    EXPECT_EQ(wonDialogs(*layer).size(), 1u);
    EXPECT_EQ(savedProgress(), (std::vector<int>{0, 0, 0}));
}

TEST_F(TaskTest, AFinishedTaskKeepsShowingZeroAndItsSavedCountStopsAtTheTarget) {
    auto layer = battle({0, {49, 0, 0}});
    ASSERT_TRUE(layer);
    // One capture is missing and three are made, so the last two must neither push the count below
    // zero nor save 51 or 52.
    for (int i = 0; i < 3; ++i) layer->PanDuanIsRenWu(0);
    EXPECT_EQ(stateOf(layer).renWus[0]->remaining, 0);
    EXPECT_EQ(counts(*layer)[0], times(0));
    EXPECT_EQ(settings().getInt("RenWu1"), 50);
    EXPECT_EQ(GameStat, GameMode::Gameing);  // tasks 2 and 3 are still open

    // A read-out made without a battle shows that the stop at zero lies in ChangeNum itself and
    // not just in its caller.
    auto single = RenWu::CreateRenWu(16, 1);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->icon->pictureName(), "icon17.png");
    single->ChangeNum();
    single->ChangeNum();
    EXPECT_EQ(single->remaining, 0);
    EXPECT_EQ(single->countLabel->getString(), times(0));
}

// IsWanCheng gives the 0-based index of the first open task, or -1 when none is open. BackPingFen
// gives one star per finished task, with nothing for a partial one: 50/50/49 yields index 2 and
// two stars.
TEST_F(TaskTest, FirstUnfinishedTaskAndStarCountAtTheEndOfTheTime) {
    struct Case {
        int renWu[3];
        int firstOpen;
        int stars;
    } cases[] = {
        {{0, 0, 0}, 0, 0},
        {{50, 0, 50}, 1, 2},
        {{50, 50, 0}, 2, 2},
        {{0, 50, 0}, 0, 1},
        {{50, 50, 49}, 2, 2},
        {{50, 50, 50}, -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.renWu[0]) + "/" + std::to_string(c.renWu[1]) + "/" +
                     std::to_string(c.renWu[2]));
        auto layer = battle({0, {c.renWu[0], c.renWu[1], c.renWu[2]}});
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->IsWanCheng(), c.firstOpen);
        EXPECT_EQ(layer->BackPingFen(), c.stars);
    }
}

TEST_F(TaskTest, TimeUpWithTasksOneAndThreeDoneGivesTwoStarsAndTheWonDialog) {
    auto layer = battle({0, {50, 7, 50}});
    ASSERT_TRUE(layer);
    // The clock is moved after the battle is built, so the time passes during play. The LL suffix
    // keeps the product, about 1.8e15, out of 32-bit arithmetic.
    clock::setVirtual((1767225600LL + 300) * 1000000);
    // One frame of 1/60 s is enough to end the battle, which shows that the time left follows the
    // clock and not the sum of frame steps.
    layer->update(1.0f / 60);
    EXPECT_EQ(GameStat, GameMode::TimeOver);
    EXPECT_EQ(danli::getInter()->levelStars, 2);
    auto dialogs = wonDialogs(*layer);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->getLocalZOrder(), 10);
    EXPECT_EQ(settings().getInt("Level0"), 2);
    EXPECT_EQ(savedProgress(), (std::vector<int>{50, 7, 50}));  // two stars clear nothing
}
