// Balances near the largest int: every place that adds gold, experience or stock stops there
// instead of wrapping to a negative value that would be saved.
#include <climits>
#include <functional>
#include <string>

#include "GameFixture.h"
#include "app/model/Amounts.h"
#include "app/model/GameStat.h"
#include "app/model/GameTables.h"
#include "app/model/GameTime.h"
#include "battle/GameLayer.h"
#include "dialogs/QianDaoLayer.h"
#include "engine/store/SettingsStore.h"

using namespace engine;

TEST(Amounts, AddAndScaleSaturateAtTheEndsOfInt) {
    struct Case {
        const char* name;
        int got, want;
    } cases[] = {
        {"ordinary sum", addAmount(1000, 5000), 6000},
        {"to the top", addAmount(INT_MAX - 1, 1), INT_MAX},
        {"past the top", addAmount(INT_MAX - 10, 5000), INT_MAX},
        {"both huge", addAmount(INT_MAX, INT_MAX), INT_MAX},
        {"a cost taken off", addAmount(10, -3), 7},
        {"past the bottom", addAmount(INT_MIN + 1, -5), INT_MIN},
        {"ordinary scale", scaledAmount(3, 200, 100), 700},
        {"scale past the top", scaledAmount(INT_MAX, 200, 100), INT_MAX},
        {"scale past the bottom", scaledAmount(INT_MIN, 15, 100), INT_MIN},
        {"saved time today", savedTime(1767225600), 1767225600},
        {"saved time past 2038", savedTime(2147483648LL), INT_MAX},
        {"saved time far ahead", savedTime(253402300799LL), INT_MAX},
        {"saved time before 1970", savedTime(-5), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

namespace {

class SaturationTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        prepareBattle(0);
        battle = runBattle(scene);
        ticks(1);
        ASSERT_EQ(GameStat, GameMode::Gameing);
    }
    void TearDown() override {
        scene = nullptr;
        GameTest::TearDown();
    }
    // Sets a saved key and the battle's copy of it (a running battle re-reads gold and
    // ammunition every frame; a calendar's answer takes one frame to resume it).
    void hold(const std::string& key, int value) {
        settings().setInt(key, value);
        ticks(2);
        ASSERT_EQ(GameStat, GameMode::Gameing);
    }
    Ptr<Scene> scene;
    GameLayer* battle = nullptr;
};

}  // namespace

TEST_F(SaturationTest, EveryPlaceThatAddsStopsAtTheLargestInt) {
    struct Case {
        const char* name;
        const char* key;
        std::function<void(GameLayer&)> add;
        std::function<int(GameLayer&)> held;  // the battle's own copy of the value
    } cases[] = {
        {"gold shop", "Meney", [](GameLayer& b) { b.Give(Goods::Gold(100000)); },
         [](GameLayer& b) { return stateOf(b).gold; }},
        {"level-up gold", "Meney",
         [](GameLayer& b) {
             stateOf(b).playerLevel = 40;
             b.LevelUpBonus();
         },
         [](GameLayer& b) { return stateOf(b).gold; }},
        {"a coin that arrives", "Meney",
         [](GameLayer& b) {
             b.CreateGold({300, 300}, 5000);
             for (int i = 0; i < 600 && !stateOf(b).golds.empty(); ++i) ticks(1);
             EXPECT_TRUE(stateOf(b).golds.empty());
         },
         [](GameLayer& b) { return stateOf(b).gold; }},
        {"sign-in gold", "Meney",
         [](GameLayer&) {
             auto calendar = QianDaoLayer::create();
             calendar->GiveReward(1);  // the 5000 gold of the second day
         },
         nullptr},
        {"gift-pack ammunition", "gunButtle1", [](GameLayer& b) { b.Give(Goods::Ammunition(1, 1000)); },
         [](GameLayer& b) { return stateOf(b).ammo[0]; }},
        {"ammunition shop", "gunButtle2", [](GameLayer& b) { b.Give(Goods::Ammunition(2, 1000)); },
         [](GameLayer& b) { return stateOf(b).ammo[1]; }},
        {"sign-in ammunition", "gunButtle5",
         [](GameLayer&) {
             auto calendar = QianDaoLayer::create();
             calendar->GiveReward(0);  // the 500 shots of the seventh day
         },
         nullptr},
        {"skill shop", "skill1num", [](GameLayer& b) { b.Give(Goods::SkillCharges(1, 10)); },
         [](GameLayer& b) { return stateOf(b).skillCount[0]; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hold(c.key, INT_MAX - 3);
        stateOf(battle).skillCount[0] = settings().getInt("skill1num");
        stateOf(battle).pausedRemaining = 300;  // what the calendar's answer resumes the battle with
        c.add(*battle);
        EXPECT_EQ(settings().getInt(c.key), INT_MAX);
        if (c.held) {
            EXPECT_EQ(c.held(*battle), INT_MAX);
        }
    }
}

TEST_F(SaturationTest, ExperienceAndLevelsNearTheLargestIntNeverWrap) {
    struct Case {
        const char* name;
        int level, experience, gain;
    } cases[] = {
        {"experience at the top", 1, INT_MAX - 5, 100},
        {"a level whose requirement is past int", INT_MAX / 100, 10, 100},
        {"the last level there is", INT_MAX, INT_MAX - 1, INT_MAX},
        {"a damaged negative level", -5, 0, 50},
        {"the most negative level", INT_MIN, INT_MAX - 1, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings().setInt("Level", c.level);
        settings().setInt("jingyan", c.experience);
        scene = GameLayer::CreateScene();
        battle = static_cast<GameLayer*>(scene->getLayer());
        director::replaceScene(scene);
        ticks(1);
        ASSERT_GE(stateOf(battle).experienceNeeded, 100);
        battle->AddExperience(c.gain);
        EXPECT_GE(stateOf(battle).experience, 0);
        EXPECT_GE(levelUpBonus(stateOf(battle).playerLevel), 100);
        EXPECT_GE(stateOf(battle).playerLevel, c.level);
        EXPECT_GE(settings().getInt("jingyan"), 0);
        EXPECT_GE(settings().getInt("Level"), c.level);
        GameStat = GameMode::Gameing;
    }
}
