// The battle's main loop: the mode word, pausing and resuming the level clock, the special
// monster's cycle, leaving for the map, and a level that ended while the game was away.
#include <string>

#include "GameFixture.h"
#include "app/GameTime.h"
#include "app/danli.h"
#include "battle/GameLayer.h"
#include "battle/GameStat.h"
#include "battle/NPC.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/store/SettingsStore.h"
#include "hud/GameUI.h"
#include "screens/StartLayer.h"

using namespace engine;

namespace {
class BattleFrameTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        prepareBattle(0);
        battle = runBattle(scene);
    }
    void TearDown() override {
        danli::getInter()->musicOn = 1;
        danli::getInter()->npcSpeedFactor = 1;
        scene = nullptr;
        GameTest::TearDown();
    }

    Ptr<Scene> scene;
    GameLayer* battle = nullptr;
};

}  // namespace

TEST_F(BattleFrameTest, TimeSpentPausedDoesNotCountAgainstTheLevel) {
    ticks(1);
    advanceClock(100);
    ticks(1);
    EXPECT_EQ(battle->levelTimeLabel->getString(), "03/20");
    battle->OpenDialog("pause", nullptr, 6);
    EXPECT_EQ(battle->pausedRemaining, 200);
    EXPECT_TRUE(battle->npcs.front()->isPaused());
    advanceClock(60);
    ticks(30);
    EXPECT_EQ(battle->levelTimeLabel->getString(), "03/20");  // the clock stands while paused
    GameStat = "jixu";
    ticks(1);
    EXPECT_EQ(GameStat, "Gameing");
    EXPECT_EQ(battle->levelEndTime, getTime() + 200);
    EXPECT_FALSE(battle->npcs.front()->isPaused());
    ticks(1);
    EXPECT_EQ(battle->levelTimeLabel->getString(), "03/20");
}

TEST_F(BattleFrameTest, LevelUpResumeAddsTheBonusToTheSavedGold) {
    battle->OpenDialog("pause", nullptr, 8);
    GameStat = "shengji";
    settings().setInt("Meney", 500);
    ticks(1);
    EXPECT_EQ(GameStat, "Gameing");
    EXPECT_EQ(settings().getInt("Meney"), 500 + 1 * 15 + 100);
    EXPECT_EQ(battle->gold, 615);
}

TEST_F(BattleFrameTest, EveryOtherModeLeavesTheFrameIdleButTheGiftCountsDown) {
    battle->giftReadyTime = getTime() + 90;
    for (const char* mode : {"pause", "BuyMeney", "TimeOver", "shengli", "gameing", "startLayer"}) {
        SCOPED_TRACE(mode);
        GameStat = mode;
        float x = battle->npcs.front()->getPositionX();
        ticks(5);
        EXPECT_EQ(battle->npcs.front()->getPositionX(), x);
        EXPECT_EQ(GameStat, mode);
    }
    EXPECT_TRUE(battle->giftTimeLabel->isVisible());
    EXPECT_EQ(battle->giftTimeLabel->getString(), "01/30");
}

// The countdown stands on the chest in a pill of its own (shown and hidden with it), and the
// chest glows exactly while its gift can be taken, whatever mode the battle is in.
TEST_F(BattleFrameTest, TheChestGlowsWhileItsGiftIsReadyAndItsCountdownStandsInItsOwnPill) {
    const auto& countdown = battle->giftTimeLabel;
    ASSERT_EQ(countdown->getChildren().size(), 1u);
    auto* pill = dynamic_cast<Sprite*>(countdown->getChildren()[0].get());
    ASSERT_TRUE(pill);
    EXPECT_EQ(pill->pictureName(), "GiftTimePill.png");
    EXPECT_LT(pill->getLocalZOrder(), 0) << "the pill is drawn under the digits";
    Rect plate = pill->getBoundingBox();
    Size digits = countdown->getContentSize();
    EXPECT_TRUE(plate.containsPoint({0, 0}) && plate.containsPoint({digits.width, digits.height}))
        << "the pill holds the whole countdown";
    Sprite* chest = battle->gameUI->btnList[9].get();
    ASSERT_EQ(chest->getTag(), 9);
    Vec2 strapEnd = pill->convertToWorldSpace({pill->getContentSize().width / 2, 0});
    EXPECT_TRUE(chest->getBoundingBox().containsPoint(strapEnd)) << "its strap reaches the chest";

    const Node& glow = *battle->gameUI->giftGlow;
    EXPECT_EQ(glow.getParent(), chest);
    EXPECT_LT(glow.getLocalZOrder(), 0) << "the glow is drawn behind the chest";
    battle->giftReadyTime = getTime() + 2;
    ticks(1);
    EXPECT_FALSE(glow.isVisible());
    EXPECT_TRUE(countdown->isVisible());
    GameStat = "pause";  // it follows the gift under a dialog too
    advanceClock(2);
    ticks(1);
    EXPECT_TRUE(glow.isVisible());
    EXPECT_FALSE(countdown->isVisible());
    EXPECT_EQ(glow.getNumberOfRunningActions(), 1) << "and it pulses";
}

TEST_F(BattleFrameTest, TheFrameReadsGoldAndAmmunitionBackFromTheSavedKeys) {
    settings().setInt("Meney", 4321);
    settings().setInt("gunButtle3", 77);
    ticks(1);
    EXPECT_EQ(battle->gold, 4321);
    EXPECT_EQ(battle->goldLabel->getString(), "4321");
    EXPECT_EQ(battle->ammo[2], 77);
    EXPECT_EQ(battle->ammoLabels[2]->getString(), "77");
}

TEST_F(BattleFrameTest, LeavingRemovesTheBattlesListenerThenShowsTheMap) {
    EXPECT_EQ(touch::listenerCount(battle), 1);
    GameStat = "backChooseMap";
    ticks(1);
    EXPECT_EQ(touch::listenerCount(battle), 0);
    Node* layer = director::getRunningScene()->getLayer();
    ASSERT_TRUE(layer);
    EXPECT_STREQ(layer->typeName(), "ChooseLevelScene");
}

TEST_F(BattleFrameTest, ALevelThatEndedWhileAwayEndsInTheFirstFrameAndNeverShowsANegativeTime) {
    ticks(1);
    advanceClock(400);
    ticks(1);
    EXPECT_EQ(GameStat, "TimeOver");
    EXPECT_EQ(battle->levelTimeLabel->getString(), "00/00");
}

TEST_F(BattleFrameTest, SpecialMonsterCycleClearsTheFieldThenSendsKindElevenFromTheLeft) {
    danli* d = danli::getInter();
    battle->levelEndTime = getTime() + 100000;  // keep the level going for the whole cycle
    ticks(200);
    ASSERT_GE(battle->npcs.size(), 2u);
    battle->specialWaveTime = getTime() + 1;
    advanceClock(1);
    ticks(1);
    EXPECT_EQ(battle->specialWavePhase, 1);
    EXPECT_EQ(d->npcSpeedFactor, 3);
    // No new monster while the field clears; the old ones hurry off.
    size_t before = battle->npcs.size();
    int guard = 0;
    while (!battle->npcs.empty() && battle->specialWavePhase == 1 && guard++ < 2000) {
        ticks(1);
        EXPECT_LE(battle->npcs.size(), before);
        before = battle->npcs.size();
    }
    ASSERT_EQ(battle->specialWavePhase, 2);
    ASSERT_EQ(battle->npcs.size(), 1u);
    NPC* special = battle->npcs.front().get();
    EXPECT_EQ(special->npcKind, 11);
    EXPECT_EQ(special->fromLeft, 1);
    EXPECT_EQ(special->getLocalZOrder(), 30);
    EXPECT_EQ(d->npcSpeedFactor, 1);
    EXPECT_LT(special->getPositionX(), -290);  // placed at -300, one frame on at most
    EXPECT_EQ(special->getPositionY(), 220);
    // When it has crossed, normal spawning comes back and the next cycle is 600 s away.
    guard = 0;
    while (battle->specialWavePhase == 2 && guard++ < 3000) ticks(1);
    EXPECT_EQ(battle->specialWavePhase, 0);
    EXPECT_EQ(battle->specialWaveTime, getTime() + 600);
    ticks(31);
    EXPECT_FALSE(battle->npcs.empty());
}
