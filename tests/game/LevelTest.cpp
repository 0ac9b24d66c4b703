// Player levels: the experience step of a capture, the level-up with its banner over the running
// battle, the gold paid when the banner ends, the level clock given back, and a banner that
// outlives its battle (won, or out of time, under it).
#include <algorithm>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/model/GameStat.h"
#include "app/model/GameTime.h"
#include "app/model/danli.h"
#include "battle/GameLayer.h"
#include "battle/Gold.h"
#include "battle/MyButtle.h"
#include "battle/NPC.h"
#include "dialogs/GameOver.h"
#include "dialogs/ShengJijiangli.h"
#include "dialogs/ShiBai.h"
#include "engine/input/Touch.h"
#include "engine/store/SettingsStore.h"
#include "engine/text/Labels.h"
#include "hud/GameUI.h"
#include "hud/LevelUpMeney.h"
#include "screens/StartLayer.h"

using namespace engine;

namespace {
constexpr int kBannerTicks = 60;  // 0.5 s growing, 0.5 s fading

class LevelTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        prepareBattle(0);
        danli::getInter()->levelStars = 0;
        settings().setInt("Level0", 0);
    }
    void TearDown() override {
        danli::getInter()->musicOn = 1;
        scene = nullptr;
        GameTest::TearDown();
    }

    // A running battle of level 0 for a player at this level and experience.
    void start(int level, int experience) {
        settings().setInt("Level", level);
        settings().setInt("jingyan", experience);
        battle = runBattle(scene);
        ticks(1);
    }

    // A walking monster of a kind, on the field and in the battle's list.
    NPC* monster(int kind) {
        auto npc = NPC::CreateNPC(0, kind);
        npc->setPosition(600, 260);
        stateOf(battle).npcLayer->addChild(npc, 0);
        stateOf(battle).npcs.push_back(npc);
        return npc.get();
    }

    template <class T>
    std::vector<T*> childrenOf() const {
        std::vector<T*> found;
        for (const auto& child : battle->getChildren())
            if (auto* node = dynamic_cast<T*>(child.get())) found.push_back(node);
        return found;
    }
    std::vector<ShengJijiangli*> banners() const { return childrenOf<ShengJijiangli>(); }

    Ptr<Scene> scene;
    GameLayer* battle = nullptr;
};

}  // namespace

TEST_F(LevelTest, TheExperienceStepRaisesOneLevelAtMostAndCarriesTheSurplus) {
    struct Case {
        const char* name;
        int level, experience, gain;
        int wantLevel, wantExperience, wantNeeded;
        float wantPercent;
        size_t wantBanners;
    };
    const Case cases[] = {
        {"short of the level", 1, 200, 99, 1, 299, 300, 299.0f / 300.0f * 100.0f, 0},
        {"surplus carried over", 1, 290, 12, 2, 2, 500, 0.4f, 1},
        {"exactly the requirement", 1, 288, 12, 2, 0, 500, 0.0f, 1},
        {"level 10 needs 2100", 9, 1899, 1, 10, 0, 2100, 0.0f, 1},
        {"a surplus worth two levels gives one; the bar stops full", 1, 0, 900, 2, 600, 500, 100.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.level, c.experience);
        battle->AddExperience(c.gain);
        EXPECT_EQ(stateOf(battle).playerLevel, c.wantLevel);
        EXPECT_EQ(stateOf(battle).experience, c.wantExperience);
        EXPECT_EQ(stateOf(battle).experienceNeeded, c.wantNeeded);
        EXPECT_FLOAT_EQ(stateOf(battle).gameUI->expBar->getPercentage(), c.wantPercent);
        EXPECT_EQ(stateOf(battle).gameUI->levelLabel->getString(), (c.wantLevel < 10 ? "0" : "") + std::to_string(c.wantLevel));
        EXPECT_EQ(settings().getInt("Level"), c.wantLevel);
        EXPECT_EQ(settings().getInt("jingyan"), c.wantExperience);
        EXPECT_EQ(banners().size(), c.wantBanners);
        EXPECT_EQ(GameStat, GameMode::Gameing);
        director::end();
        scene = nullptr;
    }
}

TEST_F(LevelTest, TheSurplusStillOverTheNewRequirementWaitsForTheNextCapture) {
    start(1, 0);
    battle->AddExperience(900);  // 600 left over, level 2 needs 500
    ASSERT_EQ(stateOf(battle).playerLevel, 2);
    battle->AddExperience(1);
    EXPECT_EQ(stateOf(battle).playerLevel, 3);
    EXPECT_EQ(stateOf(battle).experience, 101);
    EXPECT_EQ(stateOf(battle).experienceNeeded, 700);
    EXPECT_EQ(settings().getInt("Level"), 3);
}

TEST_F(LevelTest, ACaptureLevelsUpThroughTheWholeCaptureStep) {
    start(1, 0);
    NPC* npc = monster(2);
    stateOf(battle).experience = 300 - npc->expValue;
    battle->Capture(npc);
    EXPECT_EQ(stateOf(battle).playerLevel, 2);
    EXPECT_EQ(stateOf(battle).experience, 0);
    EXPECT_EQ(settings().getInt("Level"), 2);
    EXPECT_EQ(settings().getInt("jingyan"), 0);
    EXPECT_EQ(banners().size(), 1u);
}

// The result dialogs say what the battle earned: the gold its coins paid as they arrived and its
// captures; gold bought in a shop is no earning.
TEST_F(LevelTest, TheBattleCountsWhatItEarnedForTheResultDialogs) {
    start(1, 0);
    NPC* npc = monster(2);
    const int value = npc->goldValue * BeiShu;
    battle->Capture(npc);
    EXPECT_EQ(battle->Earned().catches, 1);
    EXPECT_EQ(battle->Earned().gold, 0) << "a coin pays when it arrives, not when it drops";
    ticks(Gold::kRestFrames + 20);  // its rest and its flight
    EXPECT_EQ(battle->Earned().gold, value);
    battle->Give(Goods::Gold(500));
    EXPECT_EQ(battle->Earned().gold, value);
    EXPECT_EQ(battle->Earned().catches, 1);
}

// The capture that finishes the last task opens the won dialog in the middle of its own steps;
// the dialog's plate reads the battle's count then, and that capture is one of the battle's.
TEST_F(LevelTest, TheCaptureThatWinsTheLevelIsOnTheWonDialogsPlate) {
    settings().setInt("RenWu1", 50);
    settings().setInt("RenWu2", 50);
    settings().setInt("RenWu3", 49);  // level 0's third task: kind 2, one capture short
    start(1, 0);
    battle->Capture(monster(2));
    ASSERT_EQ(GameStat, GameMode::shengli);
    auto dialogs = childrenOf<GameOver>();
    ASSERT_EQ(dialogs.size(), 1u);
    std::vector<std::string> texts;
    std::vector<const Node*> open{dialogs[0]};
    while (!open.empty()) {
        const Node* node = open.back();
        open.pop_back();
        if (auto* label = dynamic_cast<const TTFLabel*>(node)) texts.push_back(label->getString());
        for (const auto& child : node->getChildren()) open.push_back(child.get());
    }
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "1 catch"), 1) << ::testing::PrintToString(texts);
    EXPECT_EQ(battle->Earned().catches, 1);
}

TEST_F(LevelTest, TheBannerPlaysOverTheRunningBattleThenTheBonusIsPaid) {
    start(1, 290);
    stateOf(battle).levelEndTime = getTime() + 10;  // the clock shows 00/10
    ticks(1);
    ASSERT_EQ(stateOf(battle).levelTimeLabel->getString(), "00/10");
    battle->AddExperience(12);

    auto shown = banners();
    ASSERT_EQ(shown.size(), 1u);
    ShengJijiangli* banner = shown[0];
    EXPECT_EQ(banner->getLocalZOrder(), 8);
    EXPECT_EQ(banner->getChildren().size(), 1u);
    EXPECT_EQ(banner->banner->pictureName(), "Levelup.png");
    EXPECT_EQ(banner->banner->getPosition(), (Vec2{568, 320}));
    EXPECT_FLOAT_EQ(banner->banner->getScale(), 0.5f);
    EXPECT_EQ(banner->banner->getOpacity(), 255);
    EXPECT_EQ(touch::listenerCount(banner), 1);
    EXPECT_EQ(stateOf(battle).pausedRemaining, 10);
    EXPECT_EQ(GameStat, GameMode::Gameing);  // not a pausing dialog: the battle's frame goes on
    for (const auto& npc : stateOf(battle).npcs) EXPECT_TRUE(npc->isPaused());

    // A tap above the cannon fires nothing and does not shorten the banner.
    tap({568, 400});
    EXPECT_TRUE(stateOf(battle).bullets.empty());
    EXPECT_EQ(settings().getInt("Meney"), 1000);

    ticks(30);
    EXPECT_FLOAT_EQ(banner->banner->getScale(), 1.0f);
    EXPECT_EQ(banner->banner->getOpacity(), 255);

    ticks(kBannerTicks - 31);
    EXPECT_EQ(banners().size(), 1u);
    EXPECT_EQ(settings().getInt("Meney"), 1000);  // nothing until the banner has faded
    EXPECT_TRUE(childrenOf<LevelUpMeney>().empty());
    EXPECT_GT(banner->banner->getOpacity(), 0);    // one tick of the fade left
    EXPECT_LT(banner->banner->getOpacity(), 20);
    // The battle ran under it: the clock label counts, new monsters arrive and walk.
    EXPECT_EQ(stateOf(battle).levelTimeLabel->getString(), "00/09");
    ASSERT_GE(stateOf(battle).npcs.size(), 2u);
    EXPECT_FALSE(stateOf(battle).npcs.back()->isPaused());

    Ptr<Node> keep = banner->self();
    ticks(1);  // the banner ends and the battle answers "shengji" in the same tick
    EXPECT_TRUE(banners().empty());
    EXPECT_EQ(touch::listenerCount(keep.get()), 0);
    EXPECT_EQ(director::leavingCount(), 1);  // it leaves as every dialog does (faded out by now)
    EXPECT_EQ(GameStat, GameMode::Gameing);
    EXPECT_EQ(settings().getInt("Meney"), 1000 + 2 * 15 + 100);
    EXPECT_EQ(stateOf(battle).gold, 1130);
    EXPECT_EQ(stateOf(battle).levelEndTime, getTime() + 10);  // the banner's second is given back
    for (const auto& npc : stateOf(battle).npcs) EXPECT_FALSE(npc->isPaused());

    auto notices = childrenOf<LevelUpMeney>();
    ASSERT_EQ(notices.size(), 1u);
    LevelUpMeney* notice = notices[0];
    EXPECT_EQ(notice->getLocalZOrder(), 0);
    EXPECT_EQ(notice->getPosition(), (Vec2{113.6f, 89.6f}));
    EXPECT_EQ(notice->pictureName(), "shengjiwz.png");
    EXPECT_EQ(notice->amountLabel->getString(), "130");
    EXPECT_EQ(notice->amountLabel->getPosition(), (Vec2{120, 10}));
    EXPECT_EQ(notice->amountLabel->getAnchorPoint(), (Vec2{0, 0.5f}));
    EXPECT_FLOAT_EQ(notice->amountLabel->getScale(), 0.4f);
    // Added at z-order 0 but drawn over the display and over a coin flying past it to the box.
    battle->CreateGold({120, 90}, 8);
    ASSERT_FALSE(stateOf(battle).golds.empty());
    EXPECT_GT(notice->drawOrderKey(), stateOf(battle).golds.back()->drawOrderKey());
    EXPECT_GT(notice->drawOrderKey(), stateOf(battle).gameUI->drawOrderKey());
    EXPECT_GT(notice->drawOrderKey(), stateOf(battle).goldLabel->drawOrderKey());

    ticks(1);
    EXPECT_EQ(stateOf(battle).levelTimeLabel->getString(), "00/10");
    EXPECT_EQ(stateOf(battle).goldLabel->getString(), "1130");
    ticks(58);
    EXPECT_EQ(childrenOf<LevelUpMeney>().size(), 1u);
    ticks(1);  // one second after it was added
    EXPECT_TRUE(childrenOf<LevelUpMeney>().empty());
    EXPECT_EQ(settings().getInt("Meney"), 1130);  // paid once
}

TEST_F(LevelTest, TwoLevelUpsUnderOneBannerPayTwiceAtTheLevelReachedByThen) {
    start(1, 299);
    battle->AddExperience(1);   // level 2
    ticks(20);
    battle->AddExperience(500);  // level 3 under the first banner
    ASSERT_EQ(banners().size(), 2u);
    EXPECT_EQ(banners()[1]->getLocalZOrder(), 8);
    ticks(kBannerTicks - 20);
    EXPECT_EQ(banners().size(), 1u);
    EXPECT_EQ(settings().getInt("Meney"), 1000 + 145);
    EXPECT_EQ(GameStat, GameMode::Gameing);
    ticks(20);
    EXPECT_TRUE(banners().empty());
    EXPECT_EQ(settings().getInt("Meney"), 1000 + 145 + 145);
    EXPECT_EQ(GameStat, GameMode::Gameing);
}

// Under a result dialog the banner must not restart the battle: it pays the gold itself.
TEST_F(LevelTest, ACaptureThatWinsTheLevelAndLevelsUpPaysTheBonusButLeavesTheBattleWon) {
    settings().setInt("RenWu1", 50);
    settings().setInt("RenWu2", 50);
    settings().setInt("RenWu3", 49);
    start(1, 0);
    NPC* npc = monster(2);  // the last capture of task 3
    stateOf(battle).experience = 300 - npc->expValue;
    battle->Capture(npc);
    ASSERT_EQ(GameStat, GameMode::shengli);
    ASSERT_EQ(childrenOf<GameOver>().size(), 1u);
    ASSERT_EQ(banners().size(), 1u);
    int endTime = stateOf(battle).levelEndTime;
    ticks(kBannerTicks - 1);
    EXPECT_EQ(settings().getInt("Meney"), 1000);
    ticks(1);
    EXPECT_TRUE(banners().empty());
    EXPECT_EQ(GameStat, GameMode::shengli);
    EXPECT_EQ(settings().getInt("Meney"), 1000 + 130);
    EXPECT_EQ(stateOf(battle).gold, 1130);
    ticks(30);
    EXPECT_EQ(GameStat, GameMode::shengli);
    EXPECT_EQ(stateOf(battle).levelEndTime, endTime);
    for (const auto& n : stateOf(battle).npcs) EXPECT_TRUE(n->isPaused());
    EXPECT_TRUE(childrenOf<LevelUpMeney>().empty());  // no resume, so no resume notice
    EXPECT_EQ(settings().getInt("Meney"), 1130);       // and paid once only
}

TEST_F(LevelTest, TheClockRunningOutUnderTheBannerPaysTheBonusAndKeepsTheBattleOver) {
    start(1, 299);
    ticks(29);  // half a second into the level's last second
    stateOf(battle).levelEndTime = getTime() + 1;
    battle->AddExperience(1);
    ASSERT_EQ(banners().size(), 1u);
    ticks(kBannerTicks - 1);  // a second of running time: the level's time is up
    ASSERT_EQ(GameStat, GameMode::TimeOver);
    ASSERT_EQ(childrenOf<ShiBai>().size(), 1u);  // no task finished: lost
    EXPECT_EQ(settings().getInt("Meney"), 1000);
    ticks(1);
    EXPECT_TRUE(banners().empty());
    EXPECT_EQ(GameStat, GameMode::TimeOver);
    EXPECT_EQ(settings().getInt("Meney"), 1000 + 130);
    ASSERT_FALSE(stateOf(battle).npcs.empty());
    float x = stateOf(battle).npcs.front()->getPositionX();
    ticks(30);
    EXPECT_EQ(GameStat, GameMode::TimeOver);
    EXPECT_EQ(stateOf(battle).npcs.front()->getPositionX(), x);
    EXPECT_EQ(settings().getInt("Meney"), 1130);
}
