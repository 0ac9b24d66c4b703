// Keys over the battle's dialogs that have no key of their own: the level-up banner and the
// daily sign-in calendar swallow every key (Escape, P, Space, the battle's keys do nothing);
// a focus loss or a lost controller under them changes nothing; the battle's keys act only
// when nothing is over it.
#include <string>

#include "GameFixture.h"
#include "app/AppDelegate.h"
#include "app/model/GameStat.h"
#include "battle/GameLayer.h"
#include "dialogs/PauseLayer.h"
#include "dialogs/QianDaoLayer.h"
#include "dialogs/ShengJijiangli.h"
#include "engine/input/Keys.h"
#include "engine/input/Pointer.h"

using namespace engine;

namespace {

KeyEvent press(KeySource source, const char* name) { return KeyEvent{source, name, true, false}; }

template <class T>
int childrenOf(Node* parent) {
    int n = 0;
    for (const auto& c : parent->getChildren())
        if (dynamic_cast<T*>(c.get())) ++n;
    return n;
}

class KeyDispatchTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        pointer::reset();
        prepareBattle(0);
    }
    void TearDown() override {
        pointer::reset();
        GameTest::TearDown();
    }
    GameLayer* startBattle() {
        director::runWithScene(GameLayer::CreateScene());
        ticks(1);
        return dynamic_cast<GameLayer*>(director::getRunningScene()->getLayer());
    }
    // Every key the battle knows, then the losses that pause it.
    static void pressEverything() {
        for (const char* k : {"Escape", "P", "Space", "1", "3", "B", "Q", "W", "E", "G"})
            keys::deliver(press(KeySource::Keyboard, k));
        for (const char* b : {"b", "back", "start", "leftshoulder", "x", "dpright"})
            keys::deliver(press(KeySource::Controller, b));
        keys::deliver(press(KeySource::Wheel, "WheelUp"));
        AppDelegate app;
        app.applicationDidLoseFocus();
        app.applicationControllerRemoved();
    }
};

}  // namespace

TEST_F(KeyDispatchTest, TheLevelUpBannerSwallowsEveryKeyAndAFocusLossUnderItChangesNothing) {
    GameLayer* battle = startBattle();
    ASSERT_NE(battle, nullptr);
    pointer::moveTo({600, 400});  // Space would shoot here
    const int gold = settings().getInt("Meney");
    battle->LevelUp();
    ASSERT_EQ(childrenOf<ShengJijiangli>(battle), 1);
    pressEverything();
    ticks(1);
    EXPECT_EQ(GameStat, GameMode::Gameing);
    EXPECT_EQ(BeiShu, 1);
    EXPECT_EQ(stateOf(battle).gunIndex, 0);
    EXPECT_EQ(childrenOf<PauseLayer>(battle), 0);
    EXPECT_EQ(settings().getInt("Meney"), gold);
    EXPECT_EQ(settings().getInt("skill1num"), stateOf(battle).skillCount[0]);
    EXPECT_EQ(stateOf(battle).skillCd[0], 0);
}

TEST_F(KeyDispatchTest, TheSignInCalendarSwallowsEveryKeyAndAFocusLossUnderItChangesNothing) {
    settings().setInt("qianday", 0);  // not signed in today: the calendar opens over the battle
    GameLayer* battle = startBattle();
    ASSERT_NE(battle, nullptr);
    ASSERT_EQ(GameStat, GameMode::qiandao);
    ASSERT_EQ(childrenOf<QianDaoLayer>(battle), 1);
    pressEverything();
    ticks(30);
    EXPECT_EQ(GameStat, GameMode::qiandao);
    EXPECT_EQ(childrenOf<QianDaoLayer>(battle), 1);
    EXPECT_EQ(childrenOf<PauseLayer>(battle), 0);
    EXPECT_EQ(BeiShu, 1);
}

TEST_F(KeyDispatchTest, WithNothingOverItAFocusLossIsThePauseButtonAndOnlyOnce) {
    GameLayer* battle = startBattle();
    ASSERT_NE(battle, nullptr);
    AppDelegate app;
    app.applicationDidLoseFocus();
    app.applicationDidLoseFocus();
    app.applicationControllerRemoved();
    EXPECT_EQ(GameStat, GameMode::pause);
    EXPECT_EQ(childrenOf<PauseLayer>(battle), 1);
    pointer::moveTo({600, 400});
    ticks(1);
    EXPECT_EQ(pointer::shape(), pointer::Shape::Arrow);  // the dialog is in front of the field
}

TEST_F(KeyDispatchTest, TheCrosshairIsShownOverTheFieldOfARunningBattleOnly) {
    GameLayer* battle = startBattle();
    ASSERT_NE(battle, nullptr);
    struct Case {
        Vec2 at;
        pointer::Shape shape;
    } cases[] = {
        {{600, 400}, pointer::Shape::Crosshair},
        {{568, 30}, pointer::Shape::Arrow},         // under the cannon
        {{1079.2f, 595.2f}, pointer::Shape::Arrow}, // the pause button
        {{414.64f, 38.4f}, pointer::Shape::Arrow},  // the bet button
    };
    for (const Case& c : cases) {
        pointer::moveTo(c.at);
        ticks(1);
        EXPECT_EQ(pointer::shape(), c.shape) << c.at.x << "," << c.at.y;
    }
    pointer::moveTo({600, 400});
    ticks(1);
    ASSERT_EQ(pointer::shape(), pointer::Shape::Crosshair);
    director::end();  // leaving the battle leaves the arrow
    EXPECT_EQ(pointer::shape(), pointer::Shape::Arrow);
}
