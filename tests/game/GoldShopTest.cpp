// The gold shop and the gift pack over a running battle (their goods, what they save, the battle
// resuming with the time it had), and the help and about overlays over the title.
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/model/GameStat.h"
#include "app/model/GameTime.h"
#include "app/model/danli.h"
#include "battle/GameLayer.h"
#include "battle/NPC.h"
#include "dialogs/BuyMeneyLayer.h"
#include "dialogs/LiBao.h"
#include "engine/input/Touch.h"
#include "engine/store/SettingsStore.h"
#include "screens/InfoLayer.h"
#include "screens/StartLayer.h"

using namespace engine;

namespace {
constexpr Vec2 kGoldShopButton{249.92f, 38.4f};  // the battle's gold-shop button
constexpr Vec2 kGiftPackButton{1079.2f, 416};    // the battle's gift bag
constexpr Vec2 kPauseButton{1079.2f, 595.2f};    // the battle's pause button
constexpr Vec2 kShotPoint{300, 300};             // open field above the cannon

template <class T>
T* childOf(Node* parent) {
    for (const auto& c : parent->getChildren())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

class GoldShopTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        prepareBattle(0);
        SettingsStore& s = settings();
        for (int gun = 1; gun <= 5; ++gun) s.setInt("gunButtle" + std::to_string(gun), 150);
    }
    void TearDown() override {
        danli::getInter()->musicOn = 1;
        scene = nullptr;
        GameTest::TearDown();
    }

    GameLayer* startBattle() {
        battle = runBattle(scene);
        ticks(1);
        EXPECT_EQ(GameStat, GameMode::Gameing);
        return battle;
    }

    Ptr<Scene> scene;
    GameLayer* battle = nullptr;
};

}  // namespace

TEST_F(GoldShopTest, AShotWithoutEnoughGoldOpensTheGoldShopInsteadOfFiring) {
    settings().setInt("Meney", 0);
    startBattle();
    ticks(1);  // the frame re-reads the saved gold
    ASSERT_EQ(stateOf(battle).gold, 0);
    advanceClock(40);
    ticks(1);

    EXPECT_TRUE(battle->TouchBegan(kShotPoint));
    EXPECT_EQ(GameStat, GameMode::BuyMeney);
    auto* shop = childOf<BuyMeneyLayer>(battle);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getLocalZOrder(), 8);
    EXPECT_EQ(stateOf(battle).pausedRemaining, 260);
    ASSERT_FALSE(stateOf(battle).npcs.empty());
    EXPECT_TRUE(stateOf(battle).npcs.front()->isPaused());
    EXPECT_TRUE(stateOf(battle).bullets.empty());
    EXPECT_EQ(settings().getInt("Meney"), 0);
}

TEST_F(GoldShopTest, EachGoldShopButtonGrantsItsGoldSavesItAndResumesWithTheSameTime) {
    struct Case {
        const char* name;
        Vec2 button;
        int goldAdded;
    };
    const Case cases[] = {
        {"buy 500", {318.08f, 128}, 500},
        {"buy 1500", {568, 128}, 1500},
        {"close", {738.4f, 448}, 0},
    };
    for (const Case& c : cases) {
        settings().setInt("Meney", 1000);
        startBattle();
        advanceClock(100);
        ticks(1);
        ASSERT_EQ(stateOf(battle).levelTimeLabel->getString(), "03/20") << c.name;
        tap(kGoldShopButton);
        ASSERT_EQ(GameStat, GameMode::BuyMeney) << c.name;
        ASSERT_NE(childOf<BuyMeneyLayer>(battle), nullptr) << c.name;

        advanceClock(60);  // a minute in the shop
        ticks(1);
        tap(c.button);
        ticks(1);  // first half of the pulse: nothing granted yet
        EXPECT_EQ(stateOf(battle).gold, 1000) << c.name;
        ticks(1);  // the pulse's last step answers "jixu"; the battle's frame of the same tick resumes
        EXPECT_EQ(childOf<BuyMeneyLayer>(battle), nullptr) << c.name << ": the shop is still open";
        EXPECT_EQ(stateOf(battle).gold, 1000 + c.goldAdded) << c.name;
        EXPECT_EQ(stateOf(battle).goldLabel->getString(), std::to_string(1000 + c.goldAdded)) << c.name;
        EXPECT_EQ(settings().getInt("Meney"), 1000 + c.goldAdded) << c.name;

        ticks(1);  // running again, the clock going on from where the shop stopped it
        EXPECT_EQ(GameStat, GameMode::Gameing) << c.name;
        EXPECT_EQ(stateOf(battle).levelEndTime, getTime() + 200) << c.name;
        ASSERT_FALSE(stateOf(battle).npcs.empty());
        EXPECT_FALSE(stateOf(battle).npcs.front()->isPaused()) << c.name;
        EXPECT_EQ(stateOf(battle).levelTimeLabel->getString(), "03/20") << c.name;
        EXPECT_EQ(stateOf(battle).goldLabel->getString(), std::to_string(1000 + c.goldAdded)) << c.name;
    }
}

TEST_F(GoldShopTest, GiftPackAddsGoldAndFiftyRoundsToEveryLimitedGunOnly) {
    SettingsStore& s = settings();
    s.setInt("gunButtle1", 0);
    s.setInt("gunButtle2", -1);
    s.setInt("gunButtle3", 7);
    s.setInt("gunButtle4", -1);
    s.setInt("gunButtle5", 150);
    startBattle();
    const std::string label2 = stateOf(battle).ammoLabels[1]->getString();
    const std::string label4 = stateOf(battle).ammoLabels[3]->getString();

    tap(kGiftPackButton);
    ASSERT_EQ(GameStat, GameMode::ChaoZhiLibao);
    auto* pack = childOf<LiBao>(battle);
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->getLocalZOrder(), 8);
    tap({454.4f, 96});  // take the pack
    ticks(3);

    EXPECT_EQ(GameStat, GameMode::Gameing);  // answered "jixu": the battle runs again
    EXPECT_EQ(stateOf(battle).levelEndTime, getTime() + stateOf(battle).pausedRemaining);
    EXPECT_EQ(childOf<LiBao>(battle), nullptr);
    EXPECT_EQ(stateOf(battle).gold, 6000);
    EXPECT_EQ(s.getInt("Meney"), 6000);
    EXPECT_EQ(stateOf(battle).goldLabel->getString(), "6000");
    const int expected[] = {50, -1, 57, -1, 200};
    for (int gun = 1; gun <= 5; ++gun) {
        size_t slot = static_cast<size_t>(gun - 1);
        EXPECT_EQ(stateOf(battle).ammo[slot], expected[slot]) << "gun " << gun;
        EXPECT_EQ(s.getInt("gunButtle" + std::to_string(gun)), expected[slot]) << "gun " << gun;
    }
    EXPECT_EQ(stateOf(battle).ammoLabels[0]->getString(), "50");
    EXPECT_EQ(stateOf(battle).ammoLabels[2]->getString(), "57");
    EXPECT_EQ(stateOf(battle).ammoLabels[4]->getString(), "200");
    EXPECT_EQ(stateOf(battle).ammoLabels[1]->getString(), label2);  // unlimited guns: labels untouched
    EXPECT_EQ(stateOf(battle).ammoLabels[3]->getString(), label4);
}

TEST_F(GoldShopTest, ClosingTheGiftPackGrantsNothing) {
    startBattle();
    tap(kGiftPackButton);
    tap({738.4f, 448});
    ticks(3);
    EXPECT_EQ(GameStat, GameMode::Gameing);
    EXPECT_EQ(childOf<LiBao>(battle), nullptr);
    EXPECT_EQ(stateOf(battle).gold, 1000);
    EXPECT_EQ(settings().getInt("Meney"), 1000);
    for (int gun = 1; gun <= 5; ++gun) EXPECT_EQ(settings().getInt("gunButtle" + std::to_string(gun)), 150);
}

// A sign-in pays into the saved gold while the battle's copy waits for its next active frame; a
// tap in that frame's gap can open the gold shop. Its gold adds to what is saved, so the reward
// that the battle has not seen yet is kept.
TEST_F(GoldShopTest, GoldBoughtAddsToTheSavedGoldEvenBeforeTheBattleHasSeenIt) {
    settings().setInt("Meney", 1000);
    startBattle();
    tap(kGoldShopButton);
    ASSERT_EQ(GameStat, GameMode::BuyMeney);
    settings().setInt("Meney", 6000);  // paid behind the battle's back: its copy still reads 1000
    ASSERT_EQ(stateOf(battle).gold, 1000);
    tap({318.08f, 128});  // buy 500
    ticks(2);
    EXPECT_EQ(settings().getInt("Meney"), 6500);
    EXPECT_EQ(stateOf(battle).gold, 6500);
    EXPECT_EQ(stateOf(battle).goldLabel->getString(), "6500");
}

TEST_F(GoldShopTest, OpenShopsSwallowEveryTouchOutsideTheirButtons) {
    struct Case {
        const char* name;
        Vec2 opener;
        GameMode mode;
        const char* type;
    };
    for (Case c : {Case{"gold shop", kGoldShopButton, GameMode::BuyMeney, "BuyMeneyLayer"},
                   Case{"gift pack", kGiftPackButton, GameMode::ChaoZhiLibao, "LiBao"}}) {
        startBattle();
        tap(c.opener);
        ASSERT_EQ(GameStat, c.mode) << c.name;
        // The battle's own buttons and the open field, all outside the shop's buttons.
        for (Vec2 p : {kPauseButton, kShotPoint, kGoldShopButton, kGiftPackButton, Vec2{1000, 300}}) tap(p);
        ticks(30);
        EXPECT_EQ(GameStat, c.mode) << c.name;
        EXPECT_EQ(std::string(battle->getChildren().back()->typeName()), c.type)
            << c.name << ": the shop was closed or another dialog opened on top";
        EXPECT_TRUE(stateOf(battle).bullets.empty()) << c.name;
        EXPECT_EQ(settings().getInt("Meney"), 1000) << c.name;
    }
}

TEST_F(GoldShopTest, ASecondTapDuringThePulseGrantsTheGoldOnce) {
    startBattle();
    tap(kGoldShopButton);
    tap({568, 128});
    tap({568, 128});
    tap({318.08f, 128});
    ticks(3);
    EXPECT_EQ(stateOf(battle).gold, 2500);
    EXPECT_EQ(settings().getInt("Meney"), 2500);
}

// --- Help and about over the title -------------------------------------------------------------

TEST_F(GoldShopTest, HelpAndAboutOpenOverTheTitleSwallowTouchesAndClose) {
    struct Case {
        const char* name;
        Vec2 opener;
        Vec2 exit;
    };
    const Case cases[] = {
        {"HelpLayer", {113.6f, 576}, {795.2f, 454.4f}},
        {"AboutLayer", {227.2f, 576}, {795.2f, 486.4f}},
    };
    for (const Case& c : cases) {
        settings().setInt("ismusic", 0);
        director::runWithScene(StartLayer::CreateScene());
        ticks(1);
        auto* title = dynamic_cast<StartLayer*>(director::getRunningScene()->getLayer());
        ASSERT_NE(title, nullptr);
        tap(c.opener);
        ticks(1);
        NodePtr overlay = title->getChildren().back();  // kept alive past its closing
        ASSERT_EQ(std::string(overlay->typeName()), c.name);
        EXPECT_EQ(touch::listenerCount(overlay.get()), 1);
        // Drawn first, under the page: a dark blank sprite over the whole screen.
        ASSERT_FALSE(overlay->getChildren().empty()) << c.name;
        auto* backdrop = dynamic_cast<Sprite*>(overlay->getChildren().front().get());
        ASSERT_NE(backdrop, nullptr) << c.name;
        EXPECT_EQ(backdrop->pictureName(), "") << c.name;
        Rect box = backdrop->getBoundingBox();
        EXPECT_TRUE(box.origin.x <= 0 && box.origin.y <= 0 && box.size.width >= 1136 && box.size.height >= 640)
            << c.name << ": the backdrop leaves part of the title undimmed";
        EXPECT_GE(backdrop->getOpacity(), 128) << c.name;
        EXPECT_LE(backdrop->getColor().r + backdrop->getColor().g + backdrop->getColor().b, 3 * 64) << c.name;

        // Under the overlay: the start picture, the sound button and the other overlay's button.
        tap({568, 96});
        tap({1022.4f, 576});
        tap({113.6f, 576});
        tap({227.2f, 576});
        ticks(30);
        EXPECT_EQ(director::getRunningScene()->getLayer(), title) << c.name << ": the title was left";
        EXPECT_EQ(title->startBtn->getNumberOfRunningActions(), 0) << c.name;
        EXPECT_EQ(danli::getInter()->musicOn, 0) << c.name << ": the sound button saw a touch";
        EXPECT_EQ(title->getChildren().back(), overlay) << c.name << ": another overlay opened";
        EXPECT_EQ(GameStat, GameMode::startLayer) << c.name;

        tap(c.exit);
        ticks(11);  // the 0.1 s pulse: 6 ticks up, 6 down, then the exit
        EXPECT_EQ(overlay->getParent(), title) << c.name << ": closed before the pulse ended";
        ticks(1);
        EXPECT_EQ(childOf<HelpLayer>(title), nullptr) << c.name;
        EXPECT_EQ(childOf<AboutLayer>(title), nullptr) << c.name;
        EXPECT_EQ(overlay->getParent(), nullptr) << c.name;
        EXPECT_EQ(touch::listenerCount(overlay.get()), 0) << c.name;

        tap({1022.4f, 576});  // touches reach the title again
        EXPECT_EQ(danli::getInter()->musicOn, 1) << c.name;
    }
}
