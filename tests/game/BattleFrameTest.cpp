// The battle's main loop: the mode word, pausing and resuming the level clock, the special
// monster's cycle, leaving for the map, and a level that ended while the game was away.
#include <string>

#include "GameFixture.h"
#include "app/model/GameStat.h"
#include "app/model/GameTime.h"
#include "app/model/danli.h"
#include "battle/GameLayer.h"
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
    EXPECT_EQ(stateOf(battle).levelTimeLabel->getString(), "03/20");
    battle->OpenDialog(GameMode::pause, nullptr, 6);
    EXPECT_EQ(stateOf(battle).pausedRemaining, 200);
    ASSERT_FALSE(stateOf(battle).npcs.empty());
    EXPECT_TRUE(stateOf(battle).npcs.front()->isPaused());
    advanceClock(60);
    ticks(30);
    EXPECT_EQ(stateOf(battle).levelTimeLabel->getString(), "03/20");  // the clock stands while paused
    GameStat = GameMode::jixu;
    ticks(1);
    EXPECT_EQ(GameStat, GameMode::Gameing);
    EXPECT_EQ(stateOf(battle).levelEndTime, getTime() + 200);
    EXPECT_FALSE(stateOf(battle).npcs.front()->isPaused());
    ticks(1);
    EXPECT_EQ(stateOf(battle).levelTimeLabel->getString(), "03/20");
}

TEST_F(BattleFrameTest, LevelUpResumeAddsTheBonusToTheSavedGold) {
    battle->OpenDialog(GameMode::pause, nullptr, 8);
    GameStat = GameMode::shengji;
    settings().setInt("Meney", 500);
    ticks(1);
    EXPECT_EQ(GameStat, GameMode::Gameing);
    EXPECT_EQ(settings().getInt("Meney"), 500 + 1 * 15 + 100);
    EXPECT_EQ(stateOf(battle).gold, 615);
}

TEST_F(BattleFrameTest, EveryOtherModeLeavesTheFrameIdleButTheGiftCountsDown) {
    stateOf(battle).giftReadyTime = getTime() + 90;
    // A misspelt word ("gameing") can no longer be written: GameStat takes only its modes.
    for (GameMode mode : {GameMode::pause, GameMode::BuyMeney, GameMode::TimeOver, GameMode::shengli,
                          GameMode::startLayer}) {
        SCOPED_TRACE(modeWord(mode));
        GameStat = mode;
        ASSERT_FALSE(stateOf(battle).npcs.empty());
        float x = stateOf(battle).npcs.front()->getPositionX();
        ticks(5);
        EXPECT_EQ(stateOf(battle).npcs.front()->getPositionX(), x);
        EXPECT_EQ(GameStat, mode);
    }
    EXPECT_TRUE(stateOf(battle).giftTimeLabel->isVisible());
    EXPECT_EQ(stateOf(battle).giftTimeLabel->getString(), "01/30");
}

// The countdown stands on the chest in a pill of its own (shown and hidden with it), and the
// chest glows exactly while its gift can be taken, whatever mode the battle is in.
TEST_F(BattleFrameTest, TheChestGlowsWhileItsGiftIsReadyAndItsCountdownStandsInItsOwnPill) {
    const auto& countdown = stateOf(battle).giftTimeLabel;
    ASSERT_EQ(countdown->getChildren().size(), 1u);
    auto* pill = dynamic_cast<Sprite*>(countdown->getChildren()[0].get());
    ASSERT_TRUE(pill);
    EXPECT_EQ(pill->pictureName(), "GiftTimePill.png");
    EXPECT_LT(pill->getLocalZOrder(), 0) << "the pill is drawn under the digits";
    Rect plate = pill->getBoundingBox();
    Size digits = countdown->getContentSize();
    EXPECT_TRUE(plate.containsPoint({0, 0}) && plate.containsPoint({digits.width, digits.height}))
        << "the pill holds the whole countdown";
    auto* chest = dynamic_cast<Sprite*>(stateOf(battle).gameUI->btnList.find(kTagGift));
    ASSERT_TRUE(chest);
    ASSERT_EQ(chest->pictureName(), "Game_UI_Btn_TakeGold.png");
    Vec2 strapEnd = pill->convertToWorldSpace({pill->getContentSize().width / 2, 0});
    EXPECT_TRUE(chest->getBoundingBox().containsPoint(strapEnd)) << "its strap reaches the chest";

    const Node& glow = *stateOf(battle).gameUI->giftGlow;
    EXPECT_EQ(glow.getParent(), chest);
    EXPECT_LT(glow.getLocalZOrder(), 0) << "the glow is drawn behind the chest";
    stateOf(battle).giftReadyTime = getTime() + 2;
    ticks(1);
    EXPECT_FALSE(glow.isVisible());
    EXPECT_TRUE(countdown->isVisible());
    GameStat = GameMode::pause;  // it follows the gift under a dialog too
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
    EXPECT_EQ(stateOf(battle).gold, 4321);
    EXPECT_EQ(stateOf(battle).goldLabel->getString(), "4321");
    EXPECT_EQ(stateOf(battle).ammo[2], 77);
    EXPECT_EQ(stateOf(battle).ammoLabels[2]->getString(), "77");
}

// A gun can turn permanent, or stop being so, while a battle runs (the saved count is the
// truth, read every frame): its read-out follows, so the player sees the unlimited sign and
// never "-1", and a count again once it has one.
TEST_F(BattleFrameTest, AGunThatTurnsPermanentDuringTheBattleShowsTheUnlimitedSignAndBack) {
    const Node& label = *stateOf(battle).ammoLabels[2];  // gun 3
    const Node& sign = *stateOf(battle).unlimitedSigns[2];
    struct Case {
        int saved;
        bool labelShown, signShown;
        const char* text;  // what the label reads, shown or not
    } cases[] = {{-1, false, true, "-1"}, {40, true, false, "40"}, {-1, false, true, "-1"}, {0, true, false, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        settings().setInt("gunButtle3", c.saved);
        ticks(1);
        EXPECT_EQ(label.isVisible(), c.labelShown);
        EXPECT_EQ(sign.isVisible(), c.signShown);
        EXPECT_EQ(stateOf(battle).ammoLabels[2]->getString(), c.text);
    }

    // Permanent again: a shot with it costs gold only, and the read-out stays the sign.
    settings().setInt("gunButtle3", -1);
    ticks(1);
    battle->ButtonAction(kTagFirstGun + 3);
    tap({568, 400});
    ticks(1);
    EXPECT_EQ(settings().getInt("gunButtle3"), -1);
    EXPECT_FALSE(label.isVisible());
    EXPECT_TRUE(sign.isVisible());
}

TEST_F(BattleFrameTest, LeavingRemovesTheBattlesListenerThenShowsTheMap) {
    EXPECT_EQ(touch::listenerCount(battle), 1);
    GameStat = GameMode::backChooseMap;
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
    EXPECT_EQ(GameStat, GameMode::TimeOver);
    EXPECT_EQ(stateOf(battle).levelTimeLabel->getString(), "00/00");
}

TEST_F(BattleFrameTest, SpecialMonsterCycleClearsTheFieldThenSendsKindElevenFromTheLeft) {
    danli* d = danli::getInter();
    stateOf(battle).levelEndTime = getTime() + 100000;  // keep the level going for the whole cycle
    ticks(200);
    ASSERT_GE(stateOf(battle).npcs.size(), 2u);
    stateOf(battle).specialWaveTime = getTime() + 1;
    advanceClock(1);
    ticks(1);
    EXPECT_EQ(stateOf(battle).specialWavePhase, 1);
    EXPECT_EQ(d->npcSpeedFactor, 3);
    // No new monster while the field clears; the old ones hurry off.
    size_t before = stateOf(battle).npcs.size();
    int guard = 0;
    while (!stateOf(battle).npcs.empty() && stateOf(battle).specialWavePhase == 1 && guard++ < 2000) {
        ticks(1);
        EXPECT_LE(stateOf(battle).npcs.size(), before);
        before = stateOf(battle).npcs.size();
    }
    ASSERT_EQ(stateOf(battle).specialWavePhase, 2);
    ASSERT_EQ(stateOf(battle).npcs.size(), 1u);
    NPC* special = stateOf(battle).npcs.front().get();
    EXPECT_EQ(special->npcKind, 11);
    EXPECT_EQ(special->fromLeft, 1);
    EXPECT_EQ(special->getLocalZOrder(), 30);
    EXPECT_EQ(d->npcSpeedFactor, 1);
    EXPECT_LT(special->getPositionX(), -290);  // placed at -300, one frame on at most
    EXPECT_EQ(special->getPositionY(), 220);
    // When it has crossed, normal spawning comes back and the next cycle is 600 s away.
    guard = 0;
    while (stateOf(battle).specialWavePhase == 2 && guard++ < 3000) ticks(1);
    EXPECT_EQ(stateOf(battle).specialWavePhase, 0);
    EXPECT_EQ(stateOf(battle).specialWaveTime, getTime() + 600);
    ticks(31);
    EXPECT_FALSE(stateOf(battle).npcs.empty());
}
