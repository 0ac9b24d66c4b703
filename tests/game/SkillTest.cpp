// The three skills: a charge spent and saved per use, the locked button while active, the shop
// when no charge is left, the cooldown bar and seconds label, the freeze under a dialog, the
// scatter shot's three bullets for one price, pierce netting each monster once, and the giant's
// walk with its captures.
#include <cmath>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/model/GameStat.h"
#include "app/model/danli.h"
#include "battle/GameLayer.h"
#include "battle/Gold.h"
#include "battle/MyButtle.h"
#include "battle/NPC.h"
#include "engine/audio/Audio.h"
#include "engine/store/SettingsStore.h"
#include "hud/GameJuRen.h"
#include "hud/RenWu.h"
#include "screens/StartLayer.h"

using namespace engine;

namespace {
struct SkillCase {
    int skill;
    const char* key;
    int frames;
    const char* startText;
    const char* tapLine;
    const char* emptyLine;
};

const SkillCase kCases[] = {
    {0, "skill1num", 1800, "30", "click chuanci", "buzu"},
    {1, "skill2num", 2400, "40", "click sandan", "sandanbuzu"},
    {2, "skill3num", 480, "8", "click manniu", "manniubuzu"},
};

class SkillTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        prepareBattle(0);  // also registers the giant's frames
        for (const char* key : {"skill1num", "skill2num", "skill3num"}) settings().setInt(key, 2);
        battle = runBattle(scene);
        log::takeCaptured();
    }
    void TearDown() override {
        danli::getInter()->musicOn = 1;
        danli::getInter()->npcSpeedFactor = 1;
        BeiShu = 1;
        scene = nullptr;
        GameTest::TearDown();
    }
    // An empty field that stays empty, with monsters standing where they are put.
    void clearField() {
        for (auto& npc : stateOf(battle).npcs) npc->removeFromParent();
        stateOf(battle).npcs.clear();
        stateOf(battle).spawnTicks = -1000000;
        danli::getInter()->npcSpeedFactor = 0;
    }
    NPC* placeMonster(int kind, float x, float y) {
        auto npc = NPC::CreateNPC(0, kind);
        npc->setPosition(x, y);
        stateOf(battle).npcLayer->addChild(npc, 1);
        stateOf(battle).npcs.push_back(npc);
        return npc.get();
    }
    // A monster of a kind whose picture's middle sits at (cx, cy).
    NPC* placeMonsterCentred(int kind, float cx, float cy) {
        NPC* npc = placeMonster(kind, cx, cy);
        Rect box = npc->getBoundingBox();
        npc->setPosition(cx, cy - box.size.height / 2);
        return npc;
    }
    GameJuRen* giant() const { return dynamic_cast<GameJuRen*>(stateOf(battle).giant.get()); }
    bool isChild(const Node* node) const {
        for (const auto& child : battle->getChildren())
            if (child.get() == node) return true;
        return false;
    }

    Ptr<Scene> scene;
    GameLayer* battle = nullptr;
};

}  // namespace

TEST_F(SkillTest, AUseSpendsAndSavesOneChargeAndASecondTapWhileActiveIsIgnored) {
    for (const SkillCase& c : kCases) {
        SCOPED_TRACE(c.key);
        auto i = static_cast<size_t>(c.skill);
        battle->UseSkill(c.skill);
        EXPECT_EQ(stateOf(battle).skillCount[i], 1);
        EXPECT_EQ(settings().getInt(c.key), 1);
        EXPECT_EQ(stateOf(battle).skillCountLabels[i]->getString(), "1");
        EXPECT_EQ(stateOf(battle).skillCd[i], c.frames);
        EXPECT_EQ(stateOf(battle).skillCdLabels[i]->getString(), c.startText);
        EXPECT_TRUE(stateOf(battle).skillCdLabels[i]->isVisible());
        EXPECT_EQ(stateOf(battle).skillTimers[i]->getPercentage(), 0);  // untouched in the frame of the tap
        EXPECT_EQ(log::takeCaptured(), std::vector<std::string>{c.tapLine});

        ticks(3);
        battle->UseSkill(c.skill);  // locked: a charge is left, but nothing happens
        EXPECT_EQ(stateOf(battle).skillCount[i], 1);
        EXPECT_EQ(settings().getInt(c.key), 1);
        EXPECT_EQ(stateOf(battle).skillCd[i], c.frames - 3);
        EXPECT_EQ(GameStat, GameMode::Gameing);
        EXPECT_EQ(log::takeCaptured(), std::vector<std::string>{c.tapLine});
    }
    EXPECT_EQ(stateOf(battle).skillCd[0], 1800 - 6 - 3);  // every active skill counts down in the same frames
}

TEST_F(SkillTest, NoChargeLeftLogsItAndOpensTheSkillShopEvenWhileActive) {
    for (const SkillCase& c : kCases) {
        SCOPED_TRACE(c.key);
        auto i = static_cast<size_t>(c.skill);
        stateOf(battle).skillCount[i] = 0;
        stateOf(battle).skillCd[i] = c.skill == 1 ? 100 : 0;  // the charge test comes before the lock
        GameStat = GameMode::Gameing;
        battle->UseSkill(c.skill);
        std::vector<std::string> lines = log::takeCaptured();  // the shop may log lines of its own after these
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], c.tapLine);
        EXPECT_EQ(lines[1], c.emptyLine);
        EXPECT_EQ(GameStat, GameMode::buyskill);
        EXPECT_EQ(stateOf(battle).skillCount[i], 0);
        EXPECT_EQ(settings().getInt(c.key), 2);  // nothing spent
        EXPECT_EQ(stateOf(battle).skillCd[i], c.skill == 1 ? 100 : 0);
        EXPECT_EQ(stateOf(battle).giant, nullptr);
        const Node* shop = battle->getChildren().back().get();
        EXPECT_STREQ(shop->typeName(), "BuySkill");
        EXPECT_EQ(shop->getLocalZOrder(), 8);
        const_cast<Node*>(shop)->removeFromParent();
    }
}

TEST_F(SkillTest, TheBarAndSecondsLabelCountDownAndTheLabelGoesAtZero) {
    for (const SkillCase& c : kCases) {
        SCOPED_TRACE(c.key);
        auto i = static_cast<size_t>(c.skill);
        battle->UseSkill(c.skill);
        ticks(1);
        EXPECT_EQ(stateOf(battle).skillCd[i], c.frames - 1);
        EXPECT_FLOAT_EQ(stateOf(battle).skillTimers[i]->getPercentage(),
                        static_cast<float>(c.frames - 1) / static_cast<float>(c.frames) * 100.0f);
        EXPECT_EQ(stateOf(battle).skillCdLabels[i]->getString(), std::to_string((c.frames - 1) / 60));
        // Jump to the last second and a bit: "1" at 60 frames left, "0" for the last 59.
        stateOf(battle).skillCd[i] = 61;
        ticks(1);
        EXPECT_EQ(stateOf(battle).skillCdLabels[i]->getString(), "1");
        ticks(1);
        EXPECT_EQ(stateOf(battle).skillCdLabels[i]->getString(), "0");
        ticks(58);
        EXPECT_EQ(stateOf(battle).skillCd[i], 1);
        EXPECT_TRUE(stateOf(battle).skillCdLabels[i]->isVisible());
        ticks(1);
        EXPECT_EQ(stateOf(battle).skillCd[i], 0);
        EXPECT_FALSE(stateOf(battle).skillCdLabels[i]->isVisible());
        EXPECT_EQ(stateOf(battle).skillTimers[i]->getPercentage(), 0);
        ticks(1);
        EXPECT_EQ(stateOf(battle).skillCd[i], 0);  // idle stays idle
        // Idle again with a charge left: usable at once.
        battle->UseSkill(c.skill);
        EXPECT_EQ(stateOf(battle).skillCd[i], c.frames);
        EXPECT_EQ(stateOf(battle).skillCount[i], 0);
        stateOf(battle).skillCd[i] = 1;
        ticks(1);
    }
    EXPECT_EQ(stateOf(battle).giant, nullptr);
}

TEST_F(SkillTest, TheGiantWalksFromTheRightEdgeAndIsRemovedAfter480Frames) {
    clearField();
    danli::getInter()->musicOn = 1;
    audio::setRecording(true);
    audio::takeRecorded();
    battle->UseSkill(2);
    EXPECT_EQ(audio::takeRecorded(), std::vector<std::string>{"effect niuniu.mp3"});
    GameJuRen* bull = giant();
    ASSERT_NE(bull, nullptr);
    EXPECT_TRUE(isChild(bull));
    EXPECT_EQ(bull->getLocalZOrder(), 4);
    EXPECT_EQ(bull->getPosition(), Vec2(1136, 320));
    EXPECT_EQ(bull->pictureName(), "niu1.png");
    EXPECT_EQ(bull->walkFrames.size(), 5u);
    EXPECT_EQ(bull->getNumberOfRunningActions(), 1);
    Ptr<Node> keep = stateOf(battle).giant;

    ticks(1);
    EXPECT_EQ(stateOf(battle).skillCdLabels[2]->getString(), "7");
    EXPECT_FLOAT_EQ(bull->getPositionX(), 1136 - 2.7f);
    ticks(6);
    EXPECT_EQ(bull->pictureName(), "niu2.png");  // the walk plays its frames, 0.1 s each
    ticks(472);
    EXPECT_NEAR(bull->getPositionX(), 1136 - 479 * 2.7f, 0.05f);
    EXPECT_EQ(bull->getPositionY(), 320);
    EXPECT_TRUE(isChild(bull));
    ticks(1);
    EXPECT_EQ(stateOf(battle).giant, nullptr);
    EXPECT_FALSE(isChild(keep.get()));
    EXPECT_EQ(keep->getParent(), nullptr);
    EXPECT_NEAR(keep->getPositionX(), -160, 0.05f);
    EXPECT_TRUE(audio::takeRecorded().empty());  // no sound for its captures or its end
    audio::setRecording(false);
}

TEST_F(SkillTest, TheGiantIsSilentWithSoundsOff) {
    audio::setRecording(true);
    audio::takeRecorded();
    battle->UseSkill(2);
    EXPECT_TRUE(audio::takeRecorded().empty());
    EXPECT_NE(giant(), nullptr);
    audio::setRecording(false);
}

TEST_F(SkillTest, ADialogFreezesTheCountdownAndTheGiantWhereItStands) {
    battle->UseSkill(2);
    battle->UseSkill(0);
    ticks(10);
    battle->OpenDialog(GameMode::pause, nullptr, 6);
    ASSERT_NE(giant(), nullptr);
    float x = giant()->getPositionX();
    ticks(100);
    EXPECT_EQ(stateOf(battle).skillCd[2], 470);
    EXPECT_EQ(stateOf(battle).skillCd[0], 1790);
    EXPECT_EQ(giant()->getPositionX(), x);
    GameStat = GameMode::jixu;
    ticks(1);  // the resume frame
    ticks(1);
    EXPECT_EQ(stateOf(battle).skillCd[2], 469);
    EXPECT_FLOAT_EQ(giant()->getPositionX(), x - 2.7f);
}

// Kind 0 is task 1's kind in level 0's row; the giant catches it whatever its odds.
TEST_F(SkillTest, TheGiantCapturesWhatItTouchesWithoutARollAndWithTheCaptureSteps) {
    clearField();
    BeiShu = 3;
    battle->UseSkill(2);
    ASSERT_NE(giant(), nullptr);
    Rect body = giant()->getBoundingBox();
    int kind = 0;
    NPC* npc = placeMonsterCentred(kind, body.minX() + body.size.width / 2, 320);  // under its body
    npc->catchOdds = 0;  // a rolled capture could never succeed
    ASSERT_EQ(stateOf(battle).renWus[0]->taskKind, kind);
    int remaining = stateOf(battle).renWus[0]->remaining;
    int experience = stateOf(battle).experience;
    ticks(1);
    ASSERT_EQ(npc->npcState, 1);
    ASSERT_EQ(stateOf(battle).golds.size(), 1u);
    EXPECT_EQ(stateOf(battle).golds[0]->amount, npc->goldValue * 3);
    EXPECT_EQ(stateOf(battle).experience, experience + npc->expValue);
    EXPECT_EQ(settings().getInt("jingyan"), experience + npc->expValue);
    EXPECT_EQ(stateOf(battle).hitEffects.size(), 0u);  // no net
    EXPECT_EQ(stateOf(battle).renWus[0]->remaining, remaining - 1);
    EXPECT_EQ(settings().getInt("RenWu1"), 1);
    ticks(5);
    EXPECT_EQ(stateOf(battle).golds.size(), 1u);  // caught once, while it plays its capture frames
}

// The giant has to reach the middle 40 % of a monster's picture, not merely its edge.
TEST_F(SkillTest, TheGiantMustTouchTheMiddleOfAMonster) {
    struct Case {
        float offset;  // monster centre right of the giant's right edge, in monster widths
        bool caught;
    };
    for (Case c : {Case{0.15f, true}, Case{0.19f, true}, Case{0.25f, false}, Case{-0.3f, true}}) {
        SCOPED_TRACE(c.offset);
        clearField();
        battle->UseSkill(2);
        NPC* npc = placeMonsterCentred(3, 0, 320);
        float w = npc->getContentSize().width;
        // The giant steps 2.7 left before it looks; place against where it will be.
        ASSERT_NE(giant(), nullptr);
        float right = giant()->getBoundingBox().maxX() - 2.7f;
        npc->setPositionX(right + c.offset * w);
        ASSERT_TRUE(npc->getBoundingBox().intersectsRect({right - 1, 0, 1, 640}));  // pictures overlap
        ticks(1);
        EXPECT_EQ(npc->npcState == 1, c.caught);
        stateOf(battle).skillCd[2] = 1;
        ticks(1);
        EXPECT_EQ(stateOf(battle).giant, nullptr);
        stateOf(battle).skillCount[2] = 2;
    }
}

TEST_F(SkillTest, TheGiantPassesOverMonstersOutOfItsRowAndOnesAlreadyCaught) {
    clearField();
    battle->UseSkill(2);
    ASSERT_NE(giant(), nullptr);
    Rect body = giant()->getBoundingBox();
    float x = body.minX() + body.size.width / 2;
    NPC* beingCaught = placeMonsterCentred(2, x, 320);
    beingCaught->DeleOver();
    NPC* far = placeMonsterCentred(2, x, 320 + body.size.height);
    NPC* walking = placeMonsterCentred(2, x, 320);
    ticks(1);
    EXPECT_EQ(walking->npcState, 1);
    EXPECT_EQ(far->npcState, 0);
    EXPECT_EQ(stateOf(battle).golds.size(), 1u);  // only the walking one paid
}

TEST_F(SkillTest, AScatterShotFiresThreeBulletsFromOnePointForThePriceOfOne) {
    clearField();
    danli::getInter()->musicOn = 1;
    battle->UseSkill(1);
    audio::setRecording(true);
    audio::takeRecorded();
    int gold = stateOf(battle).gold;
    battle->TouchBegan({568, 400});  // straight up from the cannon
    EXPECT_EQ(stateOf(battle).gold, gold - battle->ShotCost() * BeiShu);
    EXPECT_EQ(settings().getInt("Meney"), gold - battle->ShotCost() * BeiShu);
    EXPECT_EQ(audio::takeRecorded(), std::vector<std::string>{"effect music/pao1.mp3"});
    EXPECT_EQ(stateOf(battle).paoHuos.size(), 1u);
    ASSERT_EQ(stateOf(battle).bullets.size(), 3u);
    const float expected[] = {90, 120, 60};  // degrees of flight: the main, then +30, then -30
    for (size_t b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        const MyButtle& bullet = *stateOf(battle).bullets[b];
        EXPECT_EQ(bullet.getPosition(), stateOf(battle).bullets[0]->getPosition());
        float degrees = std::atan2(bullet.velocityY, bullet.velocityX) * 57.29578f;
        EXPECT_NEAR(degrees, expected[b], 1e-3);
        EXPECT_NEAR(bullet.getRotation(), 90 - expected[b], 1e-3);
        EXPECT_NEAR(std::hypot(bullet.velocityX, bullet.velocityY), MyButtle::kSpeed, 1e-4);
    }
    audio::setRecording(false);

    stateOf(battle).skillCd[1] = 1;
    ticks(1);
    battle->TouchBegan({568, 400});
    EXPECT_EQ(stateOf(battle).bullets.size(), 4u);  // scatter over: one bullet a shot
}

TEST_F(SkillTest, APierceBulletNetsEachMonsterOnceAndFliesOn) {
    clearField();
    battle->UseSkill(0);
    NPC* low = placeMonsterCentred(5, 300, 250);
    NPC* high = placeMonsterCentred(5, 300, 420);
    auto bullet = MyButtle::CreateZD(0, {0, 1});
    bullet->setPosition(300, 120);
    battle->addChild(bullet, 2);
    stateOf(battle).bullets.push_back(bullet);
    int nets = 0;
    float past = high->getBoundingBox().maxY() + 16;
    for (int f = 0; f < 100 && bullet->getPositionY() < past; ++f) {
        size_t before = stateOf(battle).hitEffects.size();
        ticks(1);
        if (stateOf(battle).hitEffects.size() > before) nets += static_cast<int>(stateOf(battle).hitEffects.size() - before);
    }
    EXPECT_EQ(bullet->hitNpcs, (std::vector<uint64_t>{low->npcId, high->npcId}));
    EXPECT_EQ(nets, 2);
    EXPECT_EQ(stateOf(battle).bullets.size(), 1u);  // still flying
    EXPECT_GE(bullet->getPositionY(), past);
}
