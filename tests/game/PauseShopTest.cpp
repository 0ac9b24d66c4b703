// The pause dialog and the ammunition and skill shops over a running battle: the taps that open
// them, the pausing order, where each pause button leads, the goods of every shop button and
// their saved keys, the level clock across a dialog, and touches that never reach the battle.
#include <string>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "app/model/GameStat.h"
#include "app/model/GameTime.h"
#include "app/model/danli.h"
#include "battle/GameLayer.h"
#include "battle/NPC.h"
#include "dialogs/ButtleShop.h"
#include "dialogs/BuySkill.h"
#include "dialogs/PauseLayer.h"
#include "engine/base/Clock.h"
#include "engine/input/Touch.h"
#include "engine/platform/Graphics.h"
#include "engine/scene/Sprite.h"
#include "engine/store/SettingsStore.h"
#include "screens/StartLayer.h"

using namespace engine;

namespace {
// The display's buttons that open the dialogs.
constexpr Vec2 kPauseButton{1079.2f, 595.2f};
constexpr Vec2 kAmmoBag{1079.2f, 268.8f};
constexpr Vec2 kSkillShopButton{56.8f, 268.8f};

// The pause dialog's buttons.
constexpr Vec2 kRestart{397.6f, 288};
constexpr Vec2 kContinue{568, 288};
constexpr Vec2 kBack{738.4f, 288};

// The ammunition shop's buy buttons by tag (gun tag + 1), and its close button.
constexpr Vec2 kAmmoBuy[] = {{284, 265.6f}, {454.4f, 265.6f}, {624.8f, 265.6f}, {340.8f, 92.8f}, {568, 92.8f}};
constexpr Vec2 kAmmoClose{738.4f, 448};

// The skill shop's buy buttons by tag, and its close button.
constexpr Vec2 kSkillBuy[] = {{374.88f, 140.8f}, {568, 140.8f}, {761.12f, 140.8f}};
constexpr Vec2 kSkillClose{840.64f, 454.4f};

// Ticks from a tap on a dialog button to its action: two halves of ceil(pulse x 60) ticks.
constexpr int kPauseActTicks = 12;
// The pause dialog's pulse of 0.1 s makes two halves of 6 ticks, 12 in all. A shop button acts
// after two halves of one tick each.
constexpr int kShopActTicks = 2;

// Looks at direct children, in child order, and not at grandchildren. dynamic_cast also accepts
// derived classes, so DialogLayer finds the pause dialog and both shops. The pointers own nothing
// and hold as long as the parent keeps its children.
template <class T>
std::vector<T*> childrenOf(Node* parent) {
    std::vector<T*> found;
    for (const auto& c : parent->getChildren())
        if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
    return found;
}

// The first match, or null when there is none, which the tests take as the sign that a dialog has
// closed.
template <class T>
T* childOf(Node* parent) {
    auto found = childrenOf<T>(parent);
    return found.empty() ? nullptr : found.front();
}

int dialogCount(Node* battle) { return static_cast<int>(childrenOf<DialogLayer>(battle).size()); }

// The tests use guns 1 to 5, with keys "gunButtle1" to "gunButtle5". The battle's ammo and
// ammoLabels count from 0, so gun 3 is at index 2.
std::string ammoKey(int gun) { return "gunButtle" + std::to_string(gun); }
std::string skillKey(int skill) { return "skill" + std::to_string(skill) + "num"; }

}  // namespace

// Saved goods and the level are prepared once per test. A test then builds its battles with
// startBattle, often several in a row, and writes any special saved values before the build so
// that the battle starts from them.
class PauseShopTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        prepareBattle(3);
        SettingsStore& s = settings();
        // A different amount under each key, 41 to 45 rounds and 1 to 3 charges, so goods booked
        // to the wrong key show up.
        for (int gun = 1; gun <= 5; ++gun) s.setInt(ammoKey(gun), 40 + gun);
        for (int skill = 1; skill <= 3; ++skill) s.setInt(skillKey(skill), skill);
        markSignedInToday();
    }
    // The held scene is released before the base class tears down. Otherwise the battle would live
    // until the fixture's members are destroyed, after that teardown.
    void TearDown() override {
        danli::getInter()->musicOn = 1;
        scene = nullptr;
        GameTest::TearDown();
    }

    // A running battle of danli's currentLevel, as the level map starts it; the scene is held
    // here so that a battle that was left can still be inspected.
    GameLayer* startBattle() {
        // The assignment also gives up the hold on the previous battle, so a pointer from an
        // earlier round must not be used after this call.
        scene = GameLayer::CreateScene();
        director::runWithScene(scene);
        // The first tick brings the battle to the state the tests start from, with monsters on the
        // field.
        ticks(1);
        return static_cast<GameLayer*>(scene->getLayer());
    }

    // Null when no scene runs or another screen has taken over. startBattle's pointer, by
    // contrast, goes on pointing at the battle it built, even once that has been left.
    static GameLayer* runningBattle() {
        Scene* running = director::getRunningScene();
        return running ? dynamic_cast<GameLayer*>(running->getLayer()) : nullptr;
    }

    Ptr<Scene> scene;
};

// --- Opening ------------------------------------------------------------------------------

TEST_F(PauseShopTest, EachDisplayButtonOpensItsDialogOverAPausedBattle) {
    struct Case {
        Vec2 button;
        GameMode mode;
        const char* dialog;
        int z;
        // For the shops this is the buy buttons plus the close button: 5 + 1 and 3 + 1.
        size_t buttons;
    };
    const Case cases[] = {
        {kPauseButton, GameMode::pause, "PauseLayer", 6, 3},
        {kAmmoBag, GameMode::BuyButtle, "ButtleShop", 8, 6},
        {kSkillShopButton, GameMode::buyskill, "BuySkill", 8, 4},
    };
    for (const Case& c : cases) {
        GameLayer* battle = startBattle();
        ASSERT_TRUE(battle) << c.dialog;
        // A level lasts 300 seconds. After 100 of them the 200 left read 03/20, minutes before the
        // slash; the tick brings the label up to date.
        advanceClock(100);
        ticks(1);
        ASSERT_EQ(stateOf(battle).levelTimeLabel->getString(), "03/20") << c.dialog;
        // Empties the log, so the two entries counted below come from the opening of the dialog.
        log::takeCaptured();

        tap(c.button);
        EXPECT_EQ(GameStat, c.mode) << c.dialog;
        // The seconds left are kept while the dialog is open, and the battle goes on with the same
        // number after it.
        EXPECT_EQ(stateOf(battle).pausedRemaining, 200) << c.dialog;
        auto dialogs = childrenOf<DialogLayer>(battle);
        ASSERT_EQ(dialogs.size(), 1u) << c.dialog;
        EXPECT_STREQ(dialogs[0]->typeName(), c.dialog);
        EXPECT_EQ(dialogs[0]->getLocalZOrder(), c.z) << c.dialog;
        EXPECT_EQ(dialogs[0]->btnList.size(), c.buttons) << c.dialog;
        EXPECT_EQ(touch::listenerCount(dialogs[0]), 1) << c.dialog;
        // The advertisement: load, then show (the desktop has no host, so each call logs).
        EXPECT_EQ(log::takeCaptured().size(), 2u) << c.dialog;

        // The battle stands: monsters held and not walking, the clock stopped, no shot.
        ASSERT_FALSE(stateOf(battle).npcs.empty());
        NPC* npc = stateOf(battle).npcs.front().get();
        EXPECT_TRUE(npc->isPaused()) << c.dialog;
        // Compared after 30 seconds and 60 frames, in which a walking monster would have moved and
        // the label would have fallen to 02/50.
        Vec2 before = npc->getPosition();
        advanceClock(30);
        ticks(60);
        EXPECT_EQ(npc->getPosition().x, before.x) << c.dialog;
        EXPECT_EQ(npc->getPosition().y, before.y) << c.dialog;
        EXPECT_EQ(stateOf(battle).levelTimeLabel->getString(), "03/20") << c.dialog;
        EXPECT_EQ(GameStat, c.mode) << c.dialog;
    }
}

TEST_F(PauseShopTest, AnEmptyGunOpensTheAmmunitionShopUnlessTheGoldIsShort) {
    struct Case {
        const char* what;
        int gold;
        GameMode mode;
        bool ammoShop;
    };
    const Case cases[] = {
        {"enough gold", 1000, GameMode::BuyButtle, true},
        {"gold short: the gold shop comes first", 9, GameMode::BuyMeney, false},
    };
    for (const Case& c : cases) {
        // Gun 2 has no rounds in either case, so the gold alone decides what opens: 9 is one short
        // of the 10 a shot costs, and the gold is looked at before the rounds.
        settings().setInt("Meney", c.gold);
        settings().setInt(ammoKey(2), 0);
        GameLayer* battle = startBattle();
        ASSERT_TRUE(battle) << c.what;
        battle->ButtonAction(4);  // gun 2: 10 gold a shot
        ASSERT_EQ(stateOf(battle).gunIndex, 2);

        // A tap on the field tries to shoot. It has to end in a dialog, with no bullet in flight
        // and nothing paid.
        tap({300, 400});
        EXPECT_EQ(GameStat, c.mode) << c.what;
        EXPECT_TRUE(stateOf(battle).bullets.empty()) << c.what;
        EXPECT_EQ(settings().getInt("Meney"), c.gold) << c.what;
        EXPECT_EQ(settings().getInt(ammoKey(2)), 0) << c.what;
        EXPECT_EQ(childOf<ButtleShop>(battle) != nullptr, c.ammoShop) << c.what;
    }
}

// --- The pause dialog -----------------------------------------------------------------------

TEST_F(PauseShopTest, PauseDialogLaysOutItsButtonsWithCentredCaptions) {
    // Built without a battle, as the layout is all that is checked.
    auto dialog = PauseLayer::create();
    ASSERT_TRUE(dialog);
    EXPECT_FLOAT_EQ(dialog->PulseSeconds(), 0.1f);
    const struct {
        const char* picture;
        const char* caption;
        Vec2 at;
    } buttons[] = {
        {"Btn_Pause_1.png", "ChongFu.png", kRestart},
        {"Btn_Pause_2.png", "JiXu.png", kContinue},
        {"Btn_Pause_3.png", "Menu.png", kBack},
    };
    ASSERT_EQ(dialog->btnList.size(), 3u);
    // Tag and list index are the same number, and ButtonAt must find each button at the point that
    // the other tests tap.
    for (int tag = 0; tag < 3; ++tag) {
        Sprite* button = dialog->btnList.sprite(static_cast<size_t>(tag));
        EXPECT_EQ(button->getTag(), tag);
        EXPECT_EQ(button->pictureName(), buttons[tag].picture);
        EXPECT_EQ(dialog->ButtonAt(buttons[tag].at), button) << tag;
        ASSERT_EQ(button->getChildren().size(), 1u) << tag;
        auto* caption = dynamic_cast<Sprite*>(button->getChildren().front().get());
        ASSERT_TRUE(caption) << tag;
        EXPECT_EQ(caption->pictureName(), buttons[tag].caption);
        // A child's position counts from its parent's lower left corner, so half the button's size
        // is its centre.
        EXPECT_FLOAT_EQ(caption->getPositionX(), button->getContentSize().width / 2) << tag;
        EXPECT_FLOAT_EQ(caption->getPositionY(), button->getContentSize().height / 2) << tag;
    }
    // The hanging panel is anchored at its top edge, at the top of the screen.
    bool panel = false;
    for (const auto& child : dialog->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(child.get()); s && s->pictureName() == "Pause_Bj.png") {
            panel = true;
            EXPECT_FLOAT_EQ(s->getBoundingBox().maxY(), 640);
        }
    EXPECT_TRUE(panel);
}

TEST_F(PauseShopTest, ContinueAfterSixtySecondsShowsTheSameTimeLeft) {
    GameLayer* battle = startBattle();
    ASSERT_TRUE(battle);
    advanceClock(45);
    ticks(1);
    ASSERT_EQ(stateOf(battle).levelTimeLabel->getString(), "04/15");
    tap(kPauseButton);
    PauseLayer* dialog = childOf<PauseLayer>(battle);
    ASSERT_TRUE(dialog);
    NodePtr keep = dialog->self();  // still inspectable once it has closed
    advanceClock(60);

    tap(kContinue);
    ticks(kPauseActTicks - 1);  // the pulse: still paused, the dialog still there
    EXPECT_EQ(GameStat, GameMode::pause);
    ASSERT_FALSE(stateOf(battle).npcs.empty());
    EXPECT_TRUE(stateOf(battle).npcs.front()->isPaused());
    EXPECT_EQ(childOf<PauseLayer>(battle), dialog);
    ticks(1);
    EXPECT_EQ(childOf<PauseLayer>(battle), nullptr);
    EXPECT_EQ(touch::listenerCount(dialog), 0);
    ticks(1);
    EXPECT_EQ(GameStat, GameMode::Gameing);
    EXPECT_FALSE(stateOf(battle).npcs.front()->isPaused());
    EXPECT_EQ(stateOf(battle).levelEndTime, getTime() + 255);
    ticks(1);
    EXPECT_EQ(stateOf(battle).levelTimeLabel->getString(), "04/15");
}

TEST_F(PauseShopTest, RestartBuildsAFreshBattleOfTheSameLevel) {
    GameLayer* battle = startBattle();
    ASSERT_TRUE(battle);
    advanceClock(100);
    ticks(1);
    battle->ButtonAction(8);  // the multiplier to 2: a fresh battle starts again at 1
    tap({300, 400});          // a bullet in flight
    ASSERT_EQ(stateOf(battle).bullets.size(), 1u);
    tap(kPauseButton);

    tap(kRestart);
    // Eleven ticks of the pulse leave the old battle running; the twelfth puts the new one in its
    // place.
    ticks(kPauseActTicks - 1);
    EXPECT_EQ(runningBattle(), battle);
    ticks(1);
    GameLayer* fresh = runningBattle();
    ASSERT_TRUE(fresh);
    // The fixture still holds the old scene, so the new battle cannot have been given the old
    // one's address and the two pointers can be compared.
    ASSERT_NE(fresh, battle);
    ticks(5);  // the old battle must not run on and end the new level
    EXPECT_EQ(GameStat, GameMode::Gameing);
    EXPECT_EQ(danli::getInter()->currentLevel, 3);
    EXPECT_EQ(BeiShu, 1);
    // A whole level again: the 100 seconds spent in the old battle do not carry over.
    EXPECT_EQ(stateOf(fresh).levelEndTime - stateOf(fresh).levelNowTime, 300);
    EXPECT_TRUE(stateOf(fresh).bullets.empty());
    EXPECT_EQ(dialogCount(fresh), 0);
    EXPECT_EQ(touch::listenerCount(fresh), 1);
}

TEST_F(PauseShopTest, BackLeavesForTheLevelMapWithoutTheBattlesListener) {
    GameLayer* battle = startBattle();
    ASSERT_TRUE(battle);
    tap(kPauseButton);
    ASSERT_EQ(touch::listenerCount(battle), 1);

    tap(kBack);
    // Leaving goes in stages: the twelfth tick closes the dialog and sets the mode, the next lets
    // the battle drop its listener, and one more brings up the level map. The fixture's hold on
    // the scene keeps battle valid for the checks in between.
    ticks(kPauseActTicks);
    EXPECT_EQ(GameStat, GameMode::backChooseMap);
    EXPECT_EQ(childOf<PauseLayer>(battle), nullptr);
    ticks(1);  // the battle's frame leaves
    EXPECT_EQ(touch::listenerCount(battle), 0);
    ticks(1);
    Scene* running = director::getRunningScene();
    ASSERT_TRUE(running);
    EXPECT_STREQ(running->getLayer()->typeName(), "ChooseLevelScene");
}

// --- The shops' goods ----------------------------------------------------------------------

TEST_F(PauseShopTest, EachAmmunitionBuyGivesOneGun150RoundsAndSavesThem) {
    // Tag 0 is gun 1, and a buy adds 150: 41 + 150 = 191. One case starts from an empty gun.
    struct Case {
        int tag;
        int before;  // saved rounds of gun tag + 1
        int after;
    };
    const Case cases[] = {{0, 41, 191}, {1, 0, 150}, {2, 43, 193}, {3, 7, 157}, {4, 45, 195}};
    for (const Case& c : cases) {
        int gun = c.tag + 1;
        settings().setInt(ammoKey(gun), c.before);
        GameLayer* battle = startBattle();
        ASSERT_TRUE(battle);
        tap(kAmmoBag);
        ButtleShop* shop = childOf<ButtleShop>(battle);
        ASSERT_TRUE(shop);
        // Keeps the closed shop alive, as its listener count is read after the battle has let it
        // go.
        NodePtr keep = shop->self();
        // Read afresh in each round, because the buys of earlier rounds have already changed some
        // of these keys.
        std::vector<int> others;
        for (int g = 1; g <= 5; ++g) others.push_back(settings().getInt(ammoKey(g)));

        tap(kAmmoBuy[c.tag]);
        ticks(kShopActTicks);
        EXPECT_EQ(settings().getInt(ammoKey(gun)), c.after) << "gun " << gun;
        EXPECT_EQ(stateOf(battle).ammo[static_cast<size_t>(c.tag)], c.after) << "gun " << gun;
        EXPECT_EQ(stateOf(battle).ammoLabels[static_cast<size_t>(c.tag)]->getString(), std::to_string(c.after));
        for (int g = 1; g <= 5; ++g)
            if (g != gun) {
                EXPECT_EQ(settings().getInt(ammoKey(g)), others[static_cast<size_t>(g - 1)]) << "gun " << g;
            }
        EXPECT_EQ(childOf<ButtleShop>(battle), nullptr) << "gun " << gun;
        EXPECT_EQ(touch::listenerCount(shop), 0);
        EXPECT_EQ(settings().getInt("Meney"), 1000) << "the goods are free";
        ticks(1);
        EXPECT_EQ(GameStat, GameMode::Gameing) << "gun " << gun;
        EXPECT_EQ(stateOf(battle).ammo[static_cast<size_t>(c.tag)], c.after) << "re-read from the saved key";
    }
}

TEST_F(PauseShopTest, TheBuyButtonOfAnUnlimitedGunNeitherPressesNorGrants) {
    // -1 stands for unlimited. It is saved before the battle is built, so the shop finds it when
    // it opens.
    settings().setInt(ammoKey(3), -1);
    GameLayer* battle = startBattle();
    ASSERT_TRUE(battle);
    tap(kAmmoBag);
    ButtleShop* shop = childOf<ButtleShop>(battle);
    ASSERT_TRUE(shop);
    Node* button = shop->ButtonAt(kAmmoBuy[2]);
    ASSERT_TRUE(button);
    ASSERT_EQ(button->getTag(), 2);

    // Its tile says the gun is owned, over the buy button and over the "x150"; the others
    // still offer their rounds.
    std::vector<Sprite*> owned, unlimited;
    // Searches the whole shop: exactly one of each picture means that no other gun is marked as
    // owned.
    for (const auto& child : shop->getChildren()) {
        auto* sprite = dynamic_cast<Sprite*>(child.get());
        if (sprite && sprite->pictureName() == "AmmoOwned.png") owned.push_back(sprite);
        if (sprite && sprite->pictureName() == "AmmoUnlimited.png") unlimited.push_back(sprite);
    }
    ASSERT_EQ(owned.size(), 1u);
    ASSERT_EQ(unlimited.size(), 1u);
    EXPECT_EQ(owned[0]->getPosition(), button->getPosition());
    EXPECT_GT(owned[0]->drawOrderKey(), button->drawOrderKey()) << "drawn over the buy button";
    EXPECT_TRUE(owned[0]->getBoundingBox().containsPoint(button->getBoundingBox().origin));
    EXPECT_EQ(unlimited[0]->getPosition(), button->getPosition() + Vec2(30, 49.4f));

    tap(kAmmoBuy[2]);
    // A pressed button would be running its pulse by now, so no running action means that the tap
    // was ignored.
    EXPECT_EQ(button->getNumberOfRunningActions(), 0);
    // Well past the 2 ticks after which a shop button acts, so a grant would have come by now.
    ticks(10);
    EXPECT_EQ(settings().getInt(ammoKey(3)), -1);
    EXPECT_EQ(stateOf(battle).ammo[2], -1);
    EXPECT_EQ(GameStat, GameMode::BuyButtle);
    EXPECT_EQ(childOf<ButtleShop>(battle), shop);

    // The ammunition helper leaves an unlimited gun alone too (the gift pack uses it).
    battle->Give(Goods::Ammunition(3, 50));
    // Plain addition would turn -1 into 49 and the unlimited gun into a limited one.
    EXPECT_EQ(stateOf(battle).ammo[2], -1);
    EXPECT_EQ(settings().getInt(ammoKey(3)), -1);

    tap(kAmmoBuy[1]);  // another gun's button still works
    ticks(kShopActTicks);
    // Gun 2 began with 42 rounds, and 42 + 150 = 192. The ignored tap has not locked the shop for
    // the other buttons.
    EXPECT_EQ(settings().getInt(ammoKey(2)), 192);
    EXPECT_EQ(settings().getInt(ammoKey(3)), -1);
    EXPECT_EQ(GameStat, GameMode::Gameing);  // answered "jixu", which the same tick's frame took up
    EXPECT_EQ(childOf<ButtleShop>(battle), nullptr);
}

TEST_F(PauseShopTest, EachSkillBuyAddsItsChargesToItsSkill) {
    // The tags run against the skill numbers: tag 0 sells skill 3, tag 1 skill 2, tag 2 skill 1. A
    // buy adds three charges of scatter but two of the others.
    struct Case {
        int tag;
        int skill;  // 1 pierce, 2 scatter, 3 giant
        int added;
    };
    const Case cases[] = {{0, 3, 2}, {1, 2, 3}, {2, 1, 2}};
    for (const Case& c : cases) {
        // Set back in each round, as the buy of the round before has raised one of them.
        for (int skill = 1; skill <= 3; ++skill) settings().setInt(skillKey(skill), skill);
        GameLayer* battle = startBattle();
        ASSERT_TRUE(battle);
        tap(kSkillShopButton);
        BuySkill* shop = childOf<BuySkill>(battle);
        ASSERT_TRUE(shop);
        NodePtr keep = shop->self();

        tap(kSkillBuy[c.tag]);
        ticks(kShopActTicks);
        for (int skill = 1; skill <= 3; ++skill) {
            // For tag 0 this gives 1, 2 and 3 + 2 = 5, so the check also covers the two skills
            // that must stay as they were.
            int expected = skill + (skill == c.skill ? c.added : 0);  // each skill starts at its number
            auto slot = static_cast<size_t>(skill - 1);
            EXPECT_EQ(settings().getInt(skillKey(skill)), expected) << "tag " << c.tag << " skill " << skill;
            EXPECT_EQ(stateOf(battle).skillCount[slot], expected) << "tag " << c.tag << " skill " << skill;
            EXPECT_EQ(stateOf(battle).skillCountLabels[slot]->getString(), std::to_string(expected))
                << "tag " << c.tag << " skill " << skill;
        }
        EXPECT_EQ(GameStat, GameMode::Gameing) << "tag " << c.tag;  // "jixu", taken up in the same tick
        EXPECT_EQ(childOf<BuySkill>(battle), nullptr) << "tag " << c.tag;
        EXPECT_EQ(touch::listenerCount(shop), 0);
    }
}

TEST_F(PauseShopTest, CloseButtonsGrantNothingAndResume) {
    struct Case {
        Vec2 opener, close;
        const char* shop;
    };
    for (const Case& c : {Case{kAmmoBag, kAmmoClose, "ButtleShop"}, Case{kSkillShopButton, kSkillClose, "BuySkill"}}) {
        GameLayer* battle = startBattle();
        ASSERT_TRUE(battle);
        tap(c.opener);
        ASSERT_EQ(dialogCount(battle), 1) << c.shop;
        tap(c.close);
        ticks(kShopActTicks);
        EXPECT_EQ(GameStat, GameMode::Gameing) << c.shop;  // "jixu", taken up in the same tick
        ASSERT_FALSE(stateOf(battle).npcs.empty());
        EXPECT_FALSE(stateOf(battle).npcs.front()->isPaused()) << c.shop;
        EXPECT_EQ(dialogCount(battle), 0) << c.shop;
        for (int g = 1; g <= 5; ++g) EXPECT_EQ(settings().getInt(ammoKey(g)), 40 + g) << c.shop;
        for (int s = 1; s <= 3; ++s) EXPECT_EQ(settings().getInt(skillKey(s)), s) << c.shop;
    }
}

TEST_F(PauseShopTest, TimeInAShopDoesNotCountAgainstTheLevel) {
    // One buy button from each shop, since both have to give back the time spent in them.
    for (Vec2 buy : {kAmmoBuy[0], kSkillBuy[1]}) {
        GameLayer* battle = startBattle();
        ASSERT_TRUE(battle);
        advanceClock(130);
        ticks(1);
        ASSERT_EQ(stateOf(battle).levelTimeLabel->getString(), "02/50");
        // The height tells the shops apart: 265.6 belongs to the ammunition button, 140.8 to the
        // skill button.
        tap(buy.y == kAmmoBuy[0].y ? kAmmoBag : kSkillShopButton);
        advanceClock(60);
        ticks(30);
        tap(buy);
        ticks(kShopActTicks + 1);
        EXPECT_EQ(GameStat, GameMode::Gameing);
        // 130 of 300 seconds were used before the shop opened, so 170 must be left from the
        // present moment; the end has moved later by the minute spent in the shop.
        EXPECT_EQ(stateOf(battle).levelEndTime, getTime() + 170);
        ticks(1);
        EXPECT_EQ(stateOf(battle).levelTimeLabel->getString(), "02/50");
    }
}

// --- Swallowing -------------------------------------------------------------------------------

TEST_F(PauseShopTest, NoTouchOnAnOpenDialogReachesTheBattle) {
    // Above the cannon (a shot without a dialog), on the display's own buttons, and on the
    // empty parts of each dialog.
    const Vec2 taps[] = {{300, 400}, {1000, 500}, {200, 150}, kPauseButton, kAmmoBag, kSkillShopButton, {568, 600}};
    for (Vec2 opener : {kPauseButton, kAmmoBag, kSkillShopButton}) {
        GameLayer* battle = startBattle();
        ASSERT_TRUE(battle);
        tap(opener);
        // Read after the opening tap, so it is the mode of this dialog, which the taps that follow
        // must leave unchanged.
        GameMode mode = GameStat;
        for (Vec2 p : taps) tap(p);
        // Longer than the 12 ticks of the slowest button here, so a button pressed by mistake
        // would have had time to act.
        ticks(20);
        EXPECT_TRUE(stateOf(battle).bullets.empty()) << mode;
        EXPECT_EQ(settings().getInt("Meney"), 1000) << mode;
        EXPECT_EQ(GameStat, mode);
        // Still one dialog: the taps on the display's buttons have not opened a second over the
        // first.
        EXPECT_EQ(dialogCount(battle), 1) << mode;
    }
}

// --- Leaving ----------------------------------------------------------------------------------

// A dialog leaves the tree, its listeners and the battle's answers on the tick it always did;
// what stays for kExitTicks frames is a picture only, so a tap where its button was is a shot.
TEST_F(PauseShopTest, AClosedDialogIsOnlyAPictureWhileItLeaves) {
    struct Case {
        Vec2 opener, close;
        int actTicks;
        const char* dialog;
    };
    const Case cases[] = {
        {kPauseButton, kContinue, kPauseActTicks, "PauseLayer"},
        {kAmmoBag, kAmmoClose, kShopActTicks, "ButtleShop"},
        {kSkillShopButton, kSkillClose, kShopActTicks, "BuySkill"},
    };
    for (const Case& c : cases) {
        GameLayer* battle = startBattle();
        ASSERT_TRUE(battle) << c.dialog;
        tap(c.opener);
        auto dialogs = childrenOf<DialogLayer>(battle);
        ASSERT_EQ(dialogs.size(), 1u) << c.dialog;
        NodePtr dialog = dialogs[0]->self();
        auto* layer = dialogs[0];
        ticks(20);  // arrived
        EXPECT_EQ(director::leavingCount(), 0) << c.dialog;
        EXPECT_EQ(layer->ExitProgress(), 0) << c.dialog;

        tap(c.close);
        ticks(c.actTicks - 1);
        EXPECT_EQ(dialogCount(battle), 1) << c.dialog;
        EXPECT_EQ(director::leavingCount(), 0) << c.dialog;
        ticks(1);
        EXPECT_EQ(dialogCount(battle), 0) << c.dialog;  // as before: gone on the action's tick
        EXPECT_EQ(dialog->getParent(), nullptr) << c.dialog;
        EXPECT_EQ(touch::listenerCount(dialog.get()), 0) << c.dialog;
        EXPECT_EQ(director::leavingCount(), 1) << c.dialog;
        const float first = layer->ExitProgress();
        EXPECT_GT(first, 0) << c.dialog;

        ticks(1);
        ASSERT_EQ(GameStat, GameMode::Gameing) << c.dialog;
        tap(c.close);  // where the button was: the battle's, a shot
        EXPECT_EQ(stateOf(battle).bullets.size(), 1u) << c.dialog;
        EXPECT_LT(settings().getInt("Meney"), 1000) << c.dialog;
        EXPECT_GT(layer->ExitProgress(), first) << c.dialog;
        EXPECT_LT(layer->ExitProgress(), 1) << c.dialog;

        ticks(DialogLayer::kExitTicks - 2);
        EXPECT_EQ(director::leavingCount(), 1) << c.dialog;
        ticks(1);
        EXPECT_EQ(director::leavingCount(), 0) << c.dialog;  // the picture is gone too
    }
}

// A leaving dialog never lets the battle through its panel: on every frame of its exit, where
// the shrinking panel still is, the screen is the same whether a bright picture in the battle
// under it is shown or hidden (a panel fading piece by piece would let it through).
TEST_F(PauseShopTest, ALeavingDialogNeverShowsTheBattleThroughItsPanel) {
    struct Case {
        Vec2 opener, close;
        int actTicks;
        Vec2 at;            // a point the panel covers while it shrinks towards its pivot ...
        int coveredFrames;  // ... for this many frames of the exit
        const char* dialog;
    };
    const Case cases[] = {
        {kPauseButton, kContinue, kPauseActTicks, {568, 500}, DialogLayer::kExitTicks - 1, "PauseLayer"},
        {kAmmoBag, kAmmoClose, kShopActTicks, {568, 320}, DialogLayer::kExitTicks, "ButtleShop"},
        {kSkillShopButton, kSkillClose, kShopActTicks, {568, 320}, DialogLayer::kExitTicks, "BuySkill"},
    };
    auto shownAt = [](Vec2 at) {
        gfx::beginFrame();
        director::drawScene();
        gfx::endFrame();
        const Color4B c = gfx::pixelAt(static_cast<int>(at.x), static_cast<int>(at.y));
        return std::vector<int>{c.r, c.g, c.b};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        GameLayer* battle = startBattle();
        ASSERT_TRUE(battle);
        auto bright = Sprite::create();  // over the monsters and the display, under the dialogs
        bright->setTextureRect({0, 0, 1136, 640});
        bright->setColor({255, 0, 255});
        bright->setPosition(568, 320);
        battle->addChild(bright, 5);
        auto withAndWithout = [&] {
            bright->setVisible(true);
            auto with = shownAt(c.at);
            bright->setVisible(false);
            auto without = shownAt(c.at);
            bright->setVisible(true);
            return std::pair{with, without};
        };
        tap(c.opener);
        ASSERT_EQ(dialogCount(battle), 1);
        ticks(20);  // arrived
        auto [open, openWithout] = withAndWithout();
        ASSERT_EQ(open, openWithout) << "the panel covers the point";

        tap(c.close);
        ticks(c.actTicks);
        ASSERT_EQ(dialogCount(battle), 0);
        ASSERT_EQ(director::leavingCount(), 1);
        for (int frame = 1; frame <= c.coveredFrames; ++frame) {
            auto [with, without] = withAndWithout();
            EXPECT_EQ(with, without) << "exit frame " << frame;
            ticks(1);
        }
        ticks(DialogLayer::kExitTicks - c.coveredFrames);
        EXPECT_EQ(director::leavingCount(), 0);
        EXPECT_EQ(shownAt(c.at), (std::vector<int>{255, 0, 255})) << "the battle once it has gone";
    }
}
