// Monsters (their walk, capture frames, spawning and removal) and what a net does to them: the
// hit box, the capture roll, the capture's coin and experience, piercing bullets, coins, rising
// numbers and nets. Each test runs a real battle and places its own monsters and bullets.
#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/model/GameStat.h"
#include "app/model/GameTables.h"
#include "app/model/danli.h"
#include "battle/AddNum.h"
#include "battle/GameLayer.h"
#include "battle/Gold.h"
#include "battle/HitEffect.h"
#include "battle/MyButtle.h"
#include "battle/NPC.h"
#include "battle/PlusSign.h"
#include "engine/actions/ActionManager.h"
#include "engine/audio/Audio.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/store/SettingsStore.h"
#include "hud/GameUI.h"
#include "hud/LevelUpMeney.h"
#include "hud/RenWu.h"
#include "screens/StartLayer.h"

using namespace engine;

namespace {

// Microseconds, the unit clock::setVirtual is given here: adding ms * 1000 moves the clock by
// whole milliseconds. The LL matters, because the product does not fit in a 32-bit int.
constexpr int64_t kStart = 1767225600LL * 1000000;

// The pattern must hold exactly one integer conversion, since snprintf gets one number to fill it:
// "yao000%d.png" with 6 gives "yao0006.png". A name longer than 63 characters would be cut to fit
// the buffer.
std::string frameName(const char* pattern, int n) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

// Advances the actions alone (walk and capture frames, tints, a coin's flight) and leaves the
// battle's own passes alone. The tests call NPCupdate, Buttleupdate or GoldUpdate themselves, so
// they decide exactly how many of each happen between two checks.
void actionTicks(int n) {
    for (int i = 0; i < n; ++i) actions::tick();
}

// The clock (on whole milliseconds from kStart) at which the capture roll GetRandom(100) lands
// in [low, high). Every draw within one millisecond gives the same number.
int64_t clockWithRoll(int low, int high) {
    // The search leaves the virtual clock on the millisecond it found, and callers set the
    // returned time again. The range is half open: (99, 100) accepts only a roll of 99, and (0, 6)
    // accepts 0 to 5.
    danli* d = danli::getInter();
    for (int64_t ms = 0; ms < 100000; ++ms) {
        clock::setVirtual(kStart + ms * 1000);
        int roll = d->GetRandom(100);
        if (roll >= low && roll < high) return kStart + ms * 1000;
    }
    // A function that returns a value cannot use ASSERT, so a failed search is recorded as a
    // non-fatal failure and the test goes on from kStart, with a roll that may be outside the
    // range.
    ADD_FAILURE() << "no roll in " << low << ".." << high;
    return kStart;
}

}  // namespace

// Holds one real battle of level 0 with an emptied field. Tests put objects on it by hand, freeze
// the clock to fix the random rolls, and call single passes of the battle. Nothing moves between
// those calls unless a test asks for it.
class MonsterTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        StartLayer::CreateScene();  // registers the monster, coin and net frames
        SettingsStore& store = settings();
        // The saved progress and the danli fields are set before the battle is created, so
        // whatever it reads while starting is the same for each test: no tasks done, level 1
        // without experience, 1000 gold, level 0 of the map.
        for (const char* key : {"MaxLevel", "RenWu1", "RenWu2", "RenWu3", "jingyan"}) store.setInt(key, 0);
        store.setInt("Level", 1);
        store.setInt("Meney", 1000);
        danli* d = danli::getInter();
        d->currentLevel = 0;
        d->musicOn = 1;
        d->npcSpeedFactor = 1;
        director::runWithScene(GameLayer::CreateScene());
        // One frame runs before the layer is fetched. Whatever the start or that frame put on the
        // field is taken off again by clearField below.
        director::tick();
        battle = dynamic_cast<GameLayer*>(director::getRunningScene()->getLayer());
        // The cast gives null if the running layer is no GameLayer. A fatal failure in SetUp keeps
        // the test body from running, so the tests can use battle without checking it.
        ASSERT_TRUE(battle);
        clearField();
        // Recording starts only once the battle is up, and taking the recorded list empties it. A
        // test that compares the whole list therefore sees only the sounds its own steps made.
        audio::setRecording(true);
        audio::takeRecorded();
    }
    void TearDown() override {
        audio::setRecording(false);
        // The danli object is shared by all tests and outlives each of them, so a speed factor of
        // 3 left by the walk test would carry over into the next one.
        danli::getInter()->npcSpeedFactor = 1;
        GameTest::TearDown();
    }

    // Every monster, bullet, net, coin and rising number off the field, so that each try of a
    // loop starts from the same field (and a long loop does not pile up thousands of coins).
    void clearField() {
        // Each object is held twice, by its parent node and by the battle's list, and both have to
        // let go. Raw pointers from placeMonster and placeBullet must not be used after this
        // unless the test holds a Ptr of its own.
        for (auto& npc : stateOf(battle).npcs) npc->removeFromParent();
        stateOf(battle).npcs.clear();
        for (auto& b : stateOf(battle).bullets) b->removeFromParent();
        stateOf(battle).bullets.clear();
        for (auto& n : stateOf(battle).hitEffects) n->removeFromParent();
        stateOf(battle).hitEffects.clear();
        for (auto& coin : stateOf(battle).golds) coin->removeFromParent();
        stateOf(battle).golds.clear();
        for (auto& number : stateOf(battle).addNums) number->removeFromParent();
        stateOf(battle).addNums.clear();
    }

    // The position is that of the monster's feet, because its anchor is the middle of its bottom
    // edge. The returned pointer is borrowed: the layer and the battle's list own the monster, and
    // it ends when a pass or clearField removes it.
    NPC* placeMonster(int kind, int fromLeft, float x, float y) {
        auto npc = NPC::CreateNPC(fromLeft, kind);
        // (A helper that returns cannot ASSERT: a throw ends the test with a failure instead.)
        if (!npc) throw std::runtime_error("no monster of kind " + std::to_string(kind));
        npc->setPosition(x, y);
        // The monster must be in both places: the layer makes it part of the scene, the list is
        // what the monster and bullet passes go through. Its place in the list matters too, as
        // both passes start from the end.
        stateOf(battle).npcLayer->addChild(npc, 1);
        stateOf(battle).npcs.push_back(npc);
        return npc.get();
    }

    // A bullet standing still at a point (pointing up, so its box is 9 x 15 around the point).
    MyButtle* placeBullet(int gun, Vec2 at) {
        auto bullet = MyButtle::CreateZD(gun, {0, 1});
        if (!bullet) throw std::runtime_error("no bullet of gun " + std::to_string(gun));
        // Without a speed the bullet stays at the given point through any number of bullet passes,
        // so a test can place it to a tenth of a unit and later passes meet the same monsters.
        bullet->velocityX = bullet->velocityY = 0;
        bullet->setPosition(at);
        battle->addChild(bullet, 2);
        stateOf(battle).bullets.push_back(bullet);
        return bullet.get();
    }

    // Borrowed from the running scene, which owns the layer; valid from SetUp until the fixture is
    // torn down.
    GameLayer* battle = nullptr;
};

// --- A monster on its own ------------------------------------------------------------------------

TEST_F(MonsterTest, AMonsterStandsOnItsFeetFacesItsWayAndCarriesItsKindsValues) {
    struct Case {
        int fromLeft, kind;
        float scaleX;
        int walkStep;
        // Written out rather than computed, since no single step from the kind gives it: kinds 0
        // and 11 are worth kind + 1, kinds 14 to 16 are worth kind + 2.
        int exp;
    } cases[] = {
        {0, 0, 1, 1, 1},     {1, 0, -1, -1, 1},  {0, 11, 1, 1, 12},
        {1, 14, -1, -1, 16}, {0, 15, 1, 1, 17},  {1, 16, -1, -1, 18},
    };
    for (const Case& c : cases) {
        const MonsterKind& k = monsterKinds()[static_cast<size_t>(c.kind)];
        auto npc = NPC::CreateNPC(c.fromLeft, c.kind);
        ASSERT_TRUE(npc);
        SCOPED_TRACE(std::to_string(c.kind) + (c.fromLeft ? " from the left" : " from the right"));
        EXPECT_EQ(npc->npcState, 0);
        EXPECT_EQ(npc->fromLeft, c.fromLeft);
        EXPECT_EQ(npc->getAnchorPoint(), Vec2(0.5f, 0));
        // The pictures face left, so a monster from the left is mirrored with a scale of -1. Its
        // walkStep changes sign as well: 1 belongs to a walk to the left, -1 to a walk to the
        // right.
        EXPECT_FLOAT_EQ(npc->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(npc->getScaleY(), 1);
        EXPECT_EQ(npc->walkStep, c.walkStep);
        EXPECT_EQ(npc->goldValue, k.gold);
        EXPECT_EQ(npc->catchOdds, k.odds);
        EXPECT_EQ(npc->expValue, c.exp);
        EXPECT_EQ(npc->pictureName(), frameName(k.walkPattern, 1));
        EXPECT_EQ(npc->getContentSize(), Size(static_cast<float>(k.walkW), static_cast<float>(k.walkH)));
        ASSERT_EQ(npc->walkFrames.size(), 6u);
        ASSERT_EQ(npc->captureFrames.size(), 6u);
        EXPECT_EQ(npc->walkFrames[5]->name(), frameName(k.walkPattern, 6));
        EXPECT_EQ(npc->captureFrames[0]->name(), frameName(k.capturePattern, 1));
    }
    // Both ends just outside the table, one past the last kind and one before the first, give an
    // empty pointer instead of a monster. placeMonster relies on that for its check.
    EXPECT_FALSE(NPC::CreateNPC(0, kMonsterKinds));
    EXPECT_FALSE(NPC::CreateNPC(0, -1));
}

TEST_F(MonsterTest, TheWalkShowsEachFrameForSixTicksOverAndOverEveryThirtySixTicks) {
    NPC* npc = placeMonster(2, 0, 500, 200);
    std::vector<std::string> shown{npc->pictureName()};  // shown[k]: after k ticks
    for (int k = 1; k <= 72; ++k) {
        actionTicks(1);
        shown.push_back(npc->pictureName());
    }
    // Integer division picks the frame: ticks 0 to 5 show frame 1, tick 6 shows frame 2, tick 35
    // shows frame 6.
    for (int k = 0; k < 36; ++k) EXPECT_EQ(shown[static_cast<size_t>(k)], frameName("yao000%d.png", k / 6 + 1)) << k;
    // The second round is compared from tick 1 on, so tick 36, the seam between two rounds, only
    // has to look like tick 72. Which of the two neighbouring frames it shows is left open.
    for (int k = 1; k <= 36; ++k) EXPECT_EQ(shown[static_cast<size_t>(k + 36)], shown[static_cast<size_t>(k)]) << k;
}

TEST_F(MonsterTest, AMonsterWalksBySpeedFactorAndFinishesOnlyOnceItsWholeWidthIsPastTheFarEdge) {
    // Kind 0 is 109 wide: off the left edge below x -109, off the right edge above 1136 + 109.
    struct Case {
        const char* what;
        int fromLeft;
        float x;
        int speed;
        float after;
        // npcState is 0 while the monster walks, 1 while its capture frames play, and 2 once it is
        // finished and the next monster pass may remove it.
        int state;
    } cases[] = {
        {"from the right, one step left", 0, 500, 1, 499, 0},
        {"from the right, three times as fast", 0, 500, 3, 497, 0},
        {"from the right, exactly at -109", 0, -108, 1, -109, 0},
        {"from the right, past it", 0, -109, 1, -110, 2},
        {"from the left, one step right", 1, 500, 1, 501, 0},
        {"from the left, three times as fast", 1, 500, 3, 503, 0},
        {"from the left, exactly at 1245", 1, 1244, 1, 1245, 0},
        {"from the left, past it", 1, 1245, 1, 1246, 2},
        {"from the left, at the right edge it does not test", 1, -200, 1, -199, 0},
    };
    for (const Case& c : cases) {
        danli::getInter()->npcSpeedFactor = c.speed;
        auto npc = NPC::CreateNPC(c.fromLeft, 0);
        npc->setPosition(c.x, 200);
        // Called on a monster that is in no battle, so a single step is measured alone. The limit
        // is strict: -109 still walks and -110 is finished. Only the far edge counts, because a
        // monster enters from outside the near one: one from the left at -199 goes on walking.
        npc->Move();
        EXPECT_FLOAT_EQ(npc->getPositionX(), c.after) << c.what;
        EXPECT_EQ(npc->npcState, c.state) << c.what;
    }
}

TEST_F(MonsterTest, ACapturedMonsterPlaysItsCaptureFramesOnceStandingStillThenFinishes) {
    NPC* npc = placeMonster(0, 1, 500, 200);
    // Three ticks put the walk in the middle of a frame. The capture must still start at its own
    // first frame and show it for a full six ticks.
    actionTicks(3);
    npc->DeleOver();
    EXPECT_EQ(npc->npcState, 1);
    // Only the capture animation may be left. If the walk still ran beside it, the two would take
    // turns setting the picture.
    EXPECT_EQ(npc->getNumberOfRunningActions(), 1) << "the walk is stopped";
    for (int t = 1; t <= 36; ++t) {
        actionTicks(1);
        npc->Move();
        EXPECT_FLOAT_EQ(npc->getPositionX(), 500) << "tick " << t;
        // The frame formula holds up to tick 35, where 35 / 6 + 1 is 6. At tick 36 it would ask
        // for a seventh frame; the monster is finished by then and keeps the sixth.
        if (t < 36) {
            EXPECT_EQ(npc->npcState, 1) << "tick " << t;
            EXPECT_EQ(npc->pictureName(), frameName("mugus000%d.png", t / 6 + 1)) << "tick " << t;
        }
    }
    EXPECT_EQ(npc->npcState, 2);
    EXPECT_EQ(npc->pictureName(), "mugus0006.png");
    EXPECT_FLOAT_EQ(npc->getScaleX(), -1) << "still mirrored";
}

TEST_F(MonsterTest, MonsterIdsOnlyEverGrowSoABulletNeverMistakesANewMonsterForOneItNetted) {
    auto bullet = MyButtle::CreateZD(0, {0, 1});
    auto first = NPC::CreateNPC(0, 0);
    bullet->hitNpcs.push_back(first->npcId);
    EXPECT_EQ(battle->BackZDHaveNPC(bullet.get(), first.get()), 1);
    uint64_t last = first->npcId;
    first.reset();  // its memory may well hold the next monster
    // Many monsters are made and freed in turn so that memory is likely to be reused. A list of
    // addresses could then take a new monster for the netted one; ids that only rise cannot.
    for (int i = 0; i < 200; ++i) {
        auto npc = NPC::CreateNPC(i % 2, i % kMonsterKinds);
        EXPECT_GT(npc->npcId, last);
        last = npc->npcId;
        EXPECT_EQ(battle->BackZDHaveNPC(bullet.get(), npc.get()), 0) << "monster " << i;
    }
}

// --- Spawning and the monster pass --------------------------------------------------------------

TEST_F(MonsterTest, SpawnsDrawSideKindAndHeightAndPlaceTheMonsterByThem) {
    struct Case {
        int level;
        int kinds;
    } cases[] = {{0, 4}, {1, 7}, {3, 14}, {5, 17}};
    danli* d = danli::getInter();
    for (const Case& c : cases) {
        // The number of kinds a level may draw from is set by hand, so one battle of level 0 can
        // be tried with the ranges of other levels.
        stateOf(battle).npcKindCount = d->GetCurrLevelRandom(c.level);
        std::set<int> kinds, sides, heights;
        for (int ms = 0; ms < 400; ++ms) {
            clearField();
            // The step is in microseconds in spite of the variable's name: 7919 is nearly 8
            // milliseconds, so each try falls in a new millisecond and draws new numbers.
            clock::setVirtual(kStart + ms * 7919);
            // The same three draws are made here before CreateNPC makes them. The clock stands
            // still, so equal ranges give equal numbers and the expected side, kind and height are
            // known exactly.
            int side = d->GetRandom(30), kind = d->GetRandom(stateOf(battle).npcKindCount), h = d->GetRandom(150);
            battle->CreateNPC();
            ASSERT_EQ(stateOf(battle).npcs.size(), 1u);
            NPC* npc = stateOf(battle).npcs[0].get();
            EXPECT_EQ(npc->getParent(), stateOf(battle).npcLayer.get());
            // 16 of the 30 possible draws, 0 to 15, mean the left side.
            bool left = side < 16;
            EXPECT_EQ(npc->fromLeft, left ? 1 : 0);
            EXPECT_FLOAT_EQ(npc->getPositionX(), left ? -100 : 1140);
            EXPECT_FLOAT_EQ(npc->getScaleX(), left ? -1 : 1);
            EXPECT_EQ(npc->npcKind, kind);
            EXPECT_LT(npc->npcKind, c.kinds);
            EXPECT_FLOAT_EQ(npc->getPositionY(), static_cast<float>(h + 150));
            // Monsters lower on the screen are drawn in front: a draw of 0 stands at height 150
            // with z-order 180, a draw of 149 at height 299 with z-order 31.
            EXPECT_EQ(npc->getLocalZOrder(), 180 - h);
            kinds.insert(npc->npcKind);
            sides.insert(npc->fromLeft);
            heights.insert(h);
        }
        // All kinds of the level must turn up in the 400 tries, not just stay inside the range;
        // otherwise a kind that is never drawn would go unnoticed.
        EXPECT_EQ(static_cast<int>(kinds.size()), c.kinds) << "level " << c.level;
        EXPECT_EQ(sides.size(), 2u);
        EXPECT_GT(heights.size(), 100u);
    }
}

TEST_F(MonsterTest, AMonsterSpawnsEveryThirtyFramesUntilFifteenAreOnTheField) {
    stateOf(battle).spawnTicks = 0;
    // From the middle of the field, the 150 passes up to the next clearField take a monster at
    // most 150 to the left, far from the edge where it would finish and spoil the count.
    placeMonster(0, 0, 568, 200);
    for (int f = 1; f <= 29; ++f) battle->NPCupdate();
    EXPECT_EQ(stateOf(battle).npcs.size(), 1u);
    EXPECT_EQ(stateOf(battle).spawnTicks, 29);
    battle->NPCupdate();
    EXPECT_EQ(stateOf(battle).npcs.size(), 2u);
    EXPECT_EQ(stateOf(battle).spawnTicks, 0);

    while (stateOf(battle).npcs.size() < 15) placeMonster(0, 0, 568, 200);
    // Ninety passes are three full spawn counts on a full field, so the counter ends at 0 again.
    for (int f = 1; f <= 90; ++f) battle->NPCupdate();
    EXPECT_EQ(stateOf(battle).npcs.size(), 15u) << "never a sixteenth";
    EXPECT_EQ(stateOf(battle).spawnTicks, 0) << "the count still runs and starts over";

    ASSERT_FALSE(stateOf(battle).npcs.empty());
    stateOf(battle).npcs.front()->npcState = 2;  // one leaves: the rhythm goes on, no catching up
    battle->NPCupdate();
    EXPECT_EQ(stateOf(battle).npcs.size(), 14u);
    // Starts at 2 because the pass that removed the monster was the first of the thirty. Passes 2
    // to 29 bring nothing, and the thirtieth brings the fifteenth monster back.
    for (int f = 2; f <= 29; ++f) battle->NPCupdate();
    EXPECT_EQ(stateOf(battle).npcs.size(), 14u);
    battle->NPCupdate();
    EXPECT_EQ(stateOf(battle).npcs.size(), 15u);

    clearField();
    stateOf(battle).specialWavePhase = 1;  // the field is being cleared for the special monster
    stateOf(battle).spawnTicks = 5;
    for (int f = 0; f < 60; ++f) battle->NPCupdate();
    EXPECT_TRUE(stateOf(battle).npcs.empty());
    // In this phase the counter itself stands still: it keeps its 5 instead of running on without
    // spawning.
    EXPECT_EQ(stateOf(battle).spawnTicks, 5);
}

TEST_F(MonsterTest, OneFinishedMonsterLeavesAFrameAndTheOnesBeforeItWaitUnmoved) {
    NPC* walker = placeMonster(0, 0, 600, 200);
    NPC* a = placeMonster(1, 0, 400, 200);
    NPC* b = placeMonster(2, 0, 300, 200);
    a->DeleOver();
    b->DeleOver();
    actionTicks(36);  // both capture animations end on the same tick
    ASSERT_EQ(a->npcState, 2);
    ASSERT_EQ(b->npcState, 2);
    // From 0 the three passes below cannot reach the thirtieth, so no new monster disturbs the
    // list.
    stateOf(battle).spawnTicks = 0;

    // The pass goes through the list from its end and stops at the first finished monster it
    // removes. The first call takes b, the second takes a, and only the third gets as far as
    // moving the walker, from 600 to 599.
    battle->NPCupdate();
    ASSERT_EQ(stateOf(battle).npcs.size(), 2u);
    EXPECT_EQ(stateOf(battle).npcs[1].get(), a) << "the last in the list went first";
    EXPECT_FLOAT_EQ(walker->getPositionX(), 600) << "not moved in the frame of a removal";
    battle->NPCupdate();
    ASSERT_EQ(stateOf(battle).npcs.size(), 1u);
    EXPECT_EQ(stateOf(battle).npcs[0].get(), walker);
    EXPECT_FLOAT_EQ(walker->getPositionX(), 600);
    battle->NPCupdate();
    EXPECT_FLOAT_EQ(walker->getPositionX(), 599);
    EXPECT_EQ(stateOf(battle).npcLayer->getChildren().size(), 1u);
}

// --- Nets on monsters ---------------------------------------------------------------------------

// Kind 0 (109 x 135) with its feet at (500, 200): the box is (445.5, 200, 109, 135), its centre
// (500, 267.5), and the net catches in (489.1, 240.5) .. (521.8, 294.5). A bullet's box reaches
// 9.3 to each side of it and 13.5 up and down (gun 0's 62 x 90 picture at 0.3).
TEST_F(MonsterTest, ANetCatchesOnlyInsideTheBoxRightOfTheMonstersCentre) {
    struct Case {
        const char* what;
        Vec2 bullet;
        // The tenths in the table follow from the two boxes. A bullet at 480.0 reaches 489.3, past
        // the catching area's left edge at 489.1, while one at 479.6 reaches 488.9 and misses.
        // Above, 307.8 - 13.5 is 294.3, below the top at 294.5, and 308.2 - 13.5 is 294.7.
        bool hit;
    } cases[] = {
        {"in the middle of the box", {505, 267.5f}, true},
        {"just inside the left edge", {480.0f, 267.5f}, true},
        {"just outside the left edge", {479.6f, 267.5f}, false},
        {"just inside the right edge", {530.9f, 267.5f}, true},
        {"just outside the right edge", {531.3f, 267.5f}, false},
        {"just inside the bottom", {505, 227.2f}, true},
        {"just outside the bottom", {505, 226.8f}, false},
        {"just inside the top", {505, 307.8f}, true},
        {"just outside the top", {505, 308.2f}, false},
        {"on the picture, left of the centre", {470, 267.5f}, false},
        {"on the picture, near its head", {505, 325}, false},
    };
    clock::setVirtual(clockWithRoll(99, 100));  // every roll misses: the monster stays
    // A mirrored monster has the same catching area, still right of its centre: the area comes
    // from the bounding box, not from the way the picture faces.
    for (int fromLeft : {0, 1}) {
        for (const Case& c : cases) {
            clearField();
            NPC* npc = placeMonster(0, fromLeft, 500, 200);
            placeBullet(0, c.bullet);
            battle->Buttleupdate();
            std::string what = std::string(c.what) + (fromLeft ? ", mirrored" : "");
            // A hit shows as the bullet being used up and one net opening. The monster stays in
            // state 0 in both cases, since the roll of 99 lets nothing be captured.
            EXPECT_EQ(stateOf(battle).bullets.empty(), c.hit) << what;
            EXPECT_EQ(stateOf(battle).hitEffects.size(), c.hit ? 1u : 0u) << what;
            EXPECT_EQ(npc->npcState, 0) << what;
        }
    }
}

TEST_F(MonsterTest, TheCaptureChanceIsPowerTimesOddsInAHundred) {
    struct Case {
        // The power is the gun's index plus one. Gun 4 has power 5, and against odds of 1 it
        // captures on rolls 0 to 4, which is 5 in a hundred.
        int gun, kind, percent;
    } cases[] = {
        {5, 0, 100},  // 6 x 25 = 150: always
        {0, 0, 25},
        {2, 9, 15},   // 3 x 5
        {0, 16, 1},   // only a roll of 0
        {4, 13, 5},
    };
    danli* d = danli::getInter();
    for (const Case& c : cases) {
        int captures = 0, tries = 1500;
        for (int ms = 0; ms < tries; ++ms) {
            clearField();
            clock::setVirtual(kStart + ms * 1000);
            // The roll is drawn here first, at the same frozen time at which the bullet pass will
            // draw it, so each single try has a known result and not only the total.
            bool expected = d->GetRandom(100) < c.percent;
            NPC* npc = placeMonster(c.kind, 0, 568, 200);
            Rect box = npc->getBoundingBox();
            // The point is set by shares of the box, because the kinds differ in size: 0.55 of the
            // width and half the height lie inside the catching area, which spans 0.4 to 0.7 of
            // the width and 0.3 to 0.7 of the height.
            placeBullet(c.gun, {box.minX() + box.size.width * 0.55f, box.minY() + box.size.height / 2});
            battle->Buttleupdate();
            ASSERT_TRUE(stateOf(battle).bullets.empty());
            EXPECT_EQ(npc->npcState == 1, expected) << "gun " << c.gun << " kind " << c.kind << " ms " << ms;
            captures += npc->npcState == 1;
        }
        SCOPED_TRACE("gun " + std::to_string(c.gun) + " kind " + std::to_string(c.kind));
        if (c.percent == 100) {
            EXPECT_EQ(captures, tries);
        } else {
            EXPECT_GT(captures, 0);
            // A loose upper limit of twice the expected number: for 15 in a hundred, 1500 tries
            // must give fewer than 450 captures. It guards against draws that follow the clock too
            // unevenly.
            EXPECT_LT(captures, tries * c.percent * 2 / 100);
        }
    }
}

TEST_F(MonsterTest, ACaptureDropsACoinOfGoldTimesBeiShuAtTheFeetAndSavesTheExperience) {
    BeiShu = 6;
    stateOf(battle).experience = 40;
    clock::setVirtual(clockWithRoll(0, 6));  // gun 5 against odds 1 catches below 6
    NPC* npc = placeMonster(13, 0, 600, 180);
    placeBullet(5, {630, 320});
    battle->Buttleupdate();

    EXPECT_EQ(npc->npcState, 1);
    // The pass only starts the capture animation; its first picture shows after the next action
    // tick.
    actionTicks(1);
    EXPECT_EQ(npc->pictureName(), "shujins0001.png");
    ASSERT_EQ(stateOf(battle).golds.size(), 1u);
    Gold* coin = stateOf(battle).golds[0].get();
    // The kind's gold of 200 times the BeiShu of 6. The coin lies 20 to the left of the monster's
    // feet, at 580 for a monster at 600.
    EXPECT_EQ(coin->amount, 1200);
    EXPECT_EQ(coin->amountLabel->getString(), "1200");
    EXPECT_EQ(coin->getPosition(), Vec2(580, 180));
    EXPECT_EQ(coin->getLocalZOrder(), 4);
    EXPECT_EQ(coin->getParent(), battle);
    // 40 before the capture plus 15 for this kind. That is well short of the 300 level 1 needs, so
    // no level-up mixes into the test.
    EXPECT_EQ(stateOf(battle).experience, 55);
    EXPECT_EQ(settings().getInt("jingyan"), 55);
    EXPECT_EQ(settings().getInt("Meney"), 1000) << "the coin pays when it arrives";
    EXPECT_TRUE(stateOf(battle).bullets.empty());
    ASSERT_EQ(stateOf(battle).hitEffects.size(), 1u);
    EXPECT_EQ(stateOf(battle).hitEffects[0]->getPosition(), Vec2(630, 320));
    EXPECT_EQ(stateOf(battle).hitEffects[0]->getLocalZOrder(), 4);
    // Comparing the whole list shows that the hit sound is the only one, with no extra sound for
    // the capture. Its number is the gun's index plus one.
    EXPECT_EQ(audio::takeRecorded(), std::vector<std::string>{"effect music/zhongdan6.mp3"});

    placeBullet(5, {630, 320});  // a captured monster cannot be netted again
    battle->Buttleupdate();
    EXPECT_EQ(stateOf(battle).bullets.size(), 1u);
    EXPECT_EQ(stateOf(battle).golds.size(), 1u);
    EXPECT_EQ(stateOf(battle).experience, 55);
}

TEST_F(MonsterTest, AMissFlashesTheMonsterRedAndItWalksOn) {
    // Gun 0 against odds of 25 captures on rolls 0 to 24, so 25 is the lowest roll that misses.
    clock::setVirtual(clockWithRoll(25, 100));
    NPC* npc = placeMonster(0, 0, 500, 200);
    placeBullet(0, {505, 267.5f});
    battle->Buttleupdate();
    EXPECT_EQ(npc->npcState, 0);
    EXPECT_TRUE(stateOf(battle).golds.empty());
    EXPECT_TRUE(stateOf(battle).bullets.empty());
    EXPECT_EQ(stateOf(battle).hitEffects.size(), 1u);
    EXPECT_EQ(audio::takeRecorded(), std::vector<std::string>{"effect music/zhongdan1.mp3"});
    // The flash takes a tenth of a second each way: full red after six ticks, back to white after
    // twelve.
    actionTicks(6);
    EXPECT_EQ(npc->getColor(), (Color3B{255, 0, 0}));
    actionTicks(6);
    EXPECT_EQ(npc->getColor(), kWhite);
    battle->NPCupdate();
    EXPECT_FLOAT_EQ(npc->getPositionX(), 499);
}

TEST_F(MonsterTest, EachMonsterTakesOneBulletAFrameTheOneFiredLastAndTheLastMonsterFirst) {
    // Gun 1 has a chance of 2 x 25 = 50 against kind 0, so the roll must be at least 50 for both
    // bullets to miss.
    clock::setVirtual(clockWithRoll(50, 100));  // misses, so the monsters stay on the field
    danli::getInter()->musicOn = 1;
    placeMonster(0, 0, 500, 200);
    MyButtle* earlier = placeBullet(0, {505, 267.5f});
    placeBullet(1, {505, 267.5f});
    battle->Buttleupdate();
    ASSERT_EQ(stateOf(battle).bullets.size(), 1u);
    EXPECT_EQ(stateOf(battle).bullets[0].get(), earlier);
    // The sound tells which bullet was used: number 2 belongs to gun 1, the one placed last.
    EXPECT_EQ(audio::takeRecorded(), std::vector<std::string>{"effect music/zhongdan2.mp3"});
    battle->Buttleupdate();  // the other one bursts in the next frame
    EXPECT_TRUE(stateOf(battle).bullets.empty());
    EXPECT_EQ(stateOf(battle).hitEffects.size(), 2u);

    clearField();
    NPC* first = placeMonster(0, 0, 500, 200);
    NPC* second = placeMonster(1, 0, 500, 200);
    placeBullet(0, {505, 267.5f});
    battle->Buttleupdate();
    EXPECT_TRUE(stateOf(battle).bullets.empty());
    EXPECT_EQ(stateOf(battle).hitEffects.size(), 1u) << "one bullet, one net";
    actionTicks(6);
    EXPECT_EQ(second->getColor(), (Color3B{255, 0, 0})) << "the last monster in the list took it";
    EXPECT_EQ(first->getColor(), kWhite);

    // Empties the list of the hits above, so that the check below sees only what the bullet with
    // the sound off adds.
    audio::takeRecorded();
    danli::getInter()->musicOn = 0;
    placeBullet(0, {505, 267.5f});
    battle->Buttleupdate();
    EXPECT_TRUE(audio::takeRecorded().empty()) << "no hit sound with the sound off";
}

TEST_F(MonsterTest, APiercingBulletNetsEveryMonsterItMeetsOnceSilentlyAndFliesOn) {
    clock::setVirtual(clockWithRoll(50, 100));
    // While this count is above 0, a hit does not use up the bullet; the bullet notes the
    // monster's id in hitNpcs instead.
    stateOf(battle).skillCd[0] = 100;
    NPC* a = placeMonster(0, 0, 500, 200);
    NPC* b = placeMonster(1, 0, 505, 200);
    NPC* c = placeMonster(0, 1, 510, 200);
    MyButtle* bullet = placeBullet(0, {512, 265});
    battle->Buttleupdate();
    EXPECT_EQ(stateOf(battle).bullets.size(), 1u);
    EXPECT_EQ(stateOf(battle).hitEffects.size(), 3u);
    // The order of the ids shows the order of the pass, from the last monster in the list to the
    // first.
    EXPECT_EQ(bullet->hitNpcs, (std::vector<uint64_t>{c->npcId, b->npcId, a->npcId}));
    EXPECT_TRUE(audio::takeRecorded().empty());
    // Without the noted ids, each pass would open three nets again and there would be 18 after
    // these five.
    for (int f = 0; f < 5; ++f) battle->Buttleupdate();
    EXPECT_EQ(stateOf(battle).hitEffects.size(), 3u) << "each monster once for the life of the bullet";

    // The roll would now capture kind 0, but the three earlier monsters are already noted on the
    // bullet, so only the new one can be netted and only one coin drops.
    clock::setVirtual(clockWithRoll(0, 25));
    NPC* d = placeMonster(0, 0, 512, 200);
    battle->Buttleupdate();
    EXPECT_EQ(d->npcState, 1) << "a piercing net captures as any other";
    EXPECT_EQ(stateOf(battle).golds.size(), 1u);
    EXPECT_EQ(stateOf(battle).bullets.size(), 1u);
    EXPECT_EQ(stateOf(battle).hitEffects.size(), 4u);
}

// --- Coins, numbers and nets --------------------------------------------------------------------

TEST_F(MonsterTest, ACoinRestsAHundredFramesFliesAQuarterSecondThenPaysWithARisingNumber) {
    battle->CreateGold({300, 200}, 37);
    ASSERT_EQ(stateOf(battle).golds.size(), 1u);
    // A Ptr of the test's own keeps the coin alive after the battle lets it go, so its missing
    // parent can still be checked at the end.
    Ptr<Gold> coin = stateOf(battle).golds[0];
    EXPECT_EQ(coin->getPosition(), Vec2(280, 200));
    EXPECT_EQ(coin->pictureName(), "drop_gold_1.png");
    Size s = coin->getContentSize();
    EXPECT_EQ(coin->amountLabel->getPosition(), Vec2(s.width / 2 + 20, s.height / 2));
    EXPECT_EQ(coin->amountLabel->getAnchorPoint(), Vec2(0, 0.5f));
    EXPECT_FLOAT_EQ(coin->amountLabel->getScale(), 0.5f);

    // The rest is counted by GoldUpdate and the flight is an action, so both have to advance.
    // Ninety-nine rounds must leave the coin where it fell.
    for (int f = 1; f <= 99; ++f) {
        battle->GoldUpdate();
        actionTicks(1);
    }
    EXPECT_EQ(coin->getPosition(), Vec2(280, 200));
    EXPECT_TRUE(coin->amountLabel->isVisible());

    battle->GoldUpdate();  // frame 100: the label goes and the flight starts
    EXPECT_FALSE(coin->amountLabel->isVisible());
    // The flight is a quarter of a second, 15 ticks; at 14 the coin must still be on its way.
    actionTicks(14);
    EXPECT_FALSE(coin->arrived);
    EXPECT_NE(coin->getPosition(), Vec2(70, 70));
    actionTicks(1);
    EXPECT_TRUE(coin->arrived);
    EXPECT_EQ(coin->getPosition(), Vec2(70, 70));

    // Set to the 1000 that is saved, so that the battle's count and the stored gold must both end
    // at 1037.
    stateOf(battle).gold = 1000;
    battle->GoldUpdate();
    EXPECT_TRUE(stateOf(battle).golds.empty());
    EXPECT_EQ(coin->getParent(), nullptr);
    EXPECT_EQ(stateOf(battle).gold, 1037);
    EXPECT_EQ(settings().getInt("Meney"), 1037);
    ASSERT_EQ(stateOf(battle).addNums.size(), 1u);
    Ptr<AddNum> number = stateOf(battle).addNums[0];
    EXPECT_EQ(number->numLabel->getString(), "37");
    EXPECT_EQ(number->getLocalZOrder(), 4);
    EXPECT_FLOAT_EQ(number->numLabel->getScale(), AddNum::kScale);

    for (int f = 1; f <= 9; ++f) battle->AddNumUpdate();
    // The number rises 2 a frame from 70: 70 + 9 x 2 = 88. The tenth update removes it.
    EXPECT_EQ(number->numLabel->getPosition(), Vec2(70, 88));
    EXPECT_EQ(stateOf(battle).addNums.size(), 1u);
    battle->AddNumUpdate();
    EXPECT_TRUE(stateOf(battle).addNums.empty());
    EXPECT_EQ(number->getParent(), nullptr);
}

// The giant and a scatter shot capture several monsters in one frame: their coins arrive
// together, and each number must still read on its own at the gold box: side by side along the
// gold bar, a row above only once a row is full, never a column that reads as a list.
TEST_F(MonsterTest, CoinsArrivingTogetherShowTheirNumbersSideBySide) {
    const std::vector<int> amounts = {8, 30, 1200, 40, 6, 8};
    // The coins start at different distances from the gold box, but the flight takes the same time
    // for each, so they still arrive in one pass.
    for (size_t i = 0; i < amounts.size(); ++i) battle->CreateGold({300.0f + 100 * i, 200}, amounts[i]);
    for (int f = 1; f <= 100; ++f) {
        battle->GoldUpdate();
        actionTicks(1);
    }
    actionTicks(15);
    battle->GoldUpdate();  // all six arrive in this pass
    ASSERT_EQ(stateOf(battle).addNums.size(), amounts.size());
    // each number's box with its "+" in front, in the battle's coordinates
    auto coverOf = [](const AddNum& number) {
        // The label's box is in the coordinates of its own node, so the node's position is added.
        // The sign stands to the left of the digits and its reach shrinks with the label's scale,
        // which widens the box to the left only.
        Rect box = number.numLabel->getBoundingBox();
        const float sign = kPlusSignReach * AddNum::kScale;
        return Rect{box.minX() - sign + number.getPositionX(), box.minY() + number.getPositionY(),
                    box.size.width + sign, box.size.height};
    };
    std::vector<Rect> boxes;
    for (const Ptr<AddNum>& number : stateOf(battle).addNums) {
        // A crowd is spread by moving the whole nodes. The label stays at (70, 70) inside each, so
        // its rise is the same wherever the number was placed.
        EXPECT_EQ(number->numLabel->getPosition(), Vec2(70, 70)) << "the label keeps its place in its node";
        boxes.push_back(coverOf(*number));
    }
    EXPECT_EQ(stateOf(battle).addNums[0]->getPosition(), Vec2(0, 0)) << "a number arriving alone starts at the gold box";
    for (size_t a = 0; a < boxes.size(); ++a)
        for (size_t b = a + 1; b < boxes.size(); ++b)
            EXPECT_FALSE(boxes[a].intersectsRect(boxes[b])) << "numbers " << a << " and " << b << " overlap";
    // the first row holds several numbers; no two numbers of the crowd stand in one column
    // unless a row before them was full
    int firstRow = 0;
    // No number has risen yet, so a node height of exactly 0 means the first row.
    for (const Ptr<AddNum>& number : stateOf(battle).addNums) firstRow += number->getPositionY() == 0 ? 1 : 0;
    EXPECT_GE(firstRow, 3) << "the numbers stacked instead of standing side by side";
    for (const Rect& box : boxes) EXPECT_LE(box.maxX(), 568) << "a number wandered past the gold bar";

    // A number arriving while the others rise starts clear of them too, and as soon as the
    // gold box is free again the next one starts there.
    battle->AddNumUpdate();
    battle->CreateAddNum(5);
    Rect lateBox = coverOf(*stateOf(battle).addNums.back());
    for (size_t i = 0; i + 1 < stateOf(battle).addNums.size(); ++i)
        EXPECT_FALSE(lateBox.intersectsRect(coverOf(*stateOf(battle).addNums[i]))) << "the late number overlaps number " << i;
    // A full count is needed because the late number started after the others; when it is gone,
    // they all are.
    for (int f = 0; f < AddNum::kRiseFrames; ++f) battle->AddNumUpdate();
    ASSERT_TRUE(stateOf(battle).addNums.empty());
    battle->CreateAddNum(7);
    ASSERT_EQ(stateOf(battle).addNums.size(), 1u);
    EXPECT_EQ(stateOf(battle).addNums.back()->getPosition(), Vec2(0, 0));
}

// A level-up's gold notice beside the gold box while coins arrive: the numbers stand clear of its
// words and amount, so that neither covers the other.
TEST_F(MonsterTest, RisingNumbersKeepClearOfTheLevelUpNotice) {
    auto notice = LevelUpMeney::CreateMeney(130);
    ASSERT_TRUE(notice);
    // The place where the battle puts the notice after a level-up.
    notice->setPosition(113.6f, 89.6f);
    battle->addChild(notice, 0);
    Rect words = notice->getBoundingBox();
    // The amount may reach further right than the notice's own picture, so the area to keep clear
    // is widened to the label's right end, measured from the notice's left edge.
    words.size.width = std::max(words.size.width, notice->amountLabel->getBoundingBox().maxX());
    // All five are made with no update between them, so none has risen out of the way and each has
    // to find a free place beside the earlier ones and the notice.
    for (int amount : {8, 8, 3, 8, 120}) battle->CreateAddNum(amount);
    for (const Ptr<AddNum>& number : stateOf(battle).addNums) {
        Rect box = number->numLabel->getBoundingBox();
        const float sign = kPlusSignReach * AddNum::kScale;
        const Rect cover{box.minX() - sign + number->getPositionX(), box.minY() + number->getPositionY(),
                         box.size.width + sign, box.size.height};
        EXPECT_FALSE(cover.intersectsRect(words)) << number->numLabel->getString() << " covers the notice";
    }
}

// Coins and their numbers are added under the display (z-order 4) and drawn over it, every
// button and read-out included; a dialog opened afterwards still covers them.
TEST_F(MonsterTest, CoinsAndTheirNumbersAreDrawnOverTheDisplayAndUnderADialog) {
    battle->CreateGold({1079.2f, 268.8f}, 30);  // resting on the ammunition shop's button
    battle->CreateAddNum(30);
    ASSERT_FALSE(stateOf(battle).golds.empty());
    ASSERT_FALSE(stateOf(battle).addNums.empty());
    Ptr<Gold> coin = stateOf(battle).golds.back();
    Ptr<AddNum> number = stateOf(battle).addNums.back();
    EXPECT_EQ(coin->getLocalZOrder(), 4);
    EXPECT_EQ(number->getLocalZOrder(), 4);
    std::vector<Node*> display = {stateOf(battle).gameUI.get(), stateOf(battle).goldLabel.get(), stateOf(battle).costLabel.get(),
                                  stateOf(battle).beiShuLabel.get(), stateOf(battle).giftTimeLabel.get()};
    for (auto& label : stateOf(battle).skillCountLabels) display.push_back(label.get());
    for (auto& label : stateOf(battle).skillCdLabels) display.push_back(label.get());
    for (auto& renWu : stateOf(battle).renWus) display.push_back(renWu.get());
    // Comparing drawOrderKey is the point here: by z-order alone, the 4 of coins and numbers would
    // put them under the display.
    for (Node* node : display) {
        EXPECT_GT(coin->drawOrderKey(), node->drawOrderKey()) << node->typeName();
        EXPECT_GT(number->drawOrderKey(), node->drawOrderKey()) << node->typeName();
    }
    // a coin that lands after the number rose never covers it
    battle->CreateGold({70, 70}, 8);
    // The coin was added later at the same z-order, so the order of adding alone would have drawn
    // it over the number.
    EXPECT_GT(number->drawOrderKey(), stateOf(battle).golds.back()->drawOrderKey());
    auto dialog = Node::create();
    battle->addChild(dialog, 6);  // the pause dialog's z-order, the lowest of the dialogs
    EXPECT_LT(coin->drawOrderKey(), dialog->drawOrderKey());
    EXPECT_LT(number->drawOrderKey(), dialog->drawOrderKey());
}

TEST_F(MonsterTest, ANetOpensInSixFramesOfATenthAndEveryFinishedNetGoesInTheNextPass) {
    battle->CreateEffect({400, 300});
    actionTicks(18);
    battle->CreateEffect({600, 300});
    ASSERT_EQ(stateOf(battle).hitEffects.size(), 2u);
    // After 18 ticks the first net is on picture 18 / 6 = 3, while the second has only just opened
    // on picture 0.
    Ptr<HitEffect> first = stateOf(battle).hitEffects[0], second = stateOf(battle).hitEffects[1];
    EXPECT_EQ(first->pictureName(), "wd_bullet_effect_3.png");
    EXPECT_EQ(second->pictureName(), "wd_bullet_effect_0.png");
    // Brings the first net to tick 35, the last one before its six pictures of six ticks are
    // through, so a pass must still keep it.
    actionTicks(17);
    battle->EffectUpdate();
    EXPECT_EQ(stateOf(battle).hitEffects.size(), 2u);
    EXPECT_EQ(first->pictureName(), "wd_bullet_effect_5.png");
    actionTicks(1);
    EXPECT_TRUE(first->netFinished);
    battle->EffectUpdate();
    ASSERT_EQ(stateOf(battle).hitEffects.size(), 1u);
    EXPECT_EQ(stateOf(battle).hitEffects[0], second);
    battle->CreateEffect({700, 300});
    // The second net is now at 54 ticks and the third at 36, so both are finished. Unlike the
    // monster pass, this one does not stop after one removal.
    actionTicks(36);
    battle->EffectUpdate();  // both finished by now: both go at once
    EXPECT_TRUE(stateOf(battle).hitEffects.empty());
}
