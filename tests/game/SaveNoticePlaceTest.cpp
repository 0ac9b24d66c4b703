// Where the notice that progress cannot be saved stands: on every screen it leaves alone what a
// player reads or taps (a battle's clock, pause button, tasks and level, the title's round
// buttons, the map's stops). The store is opened on a folder in which no file can be made, by
// anyone, so every save fails and the notice shows as it would on a full disk.
#include <algorithm>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "battle/GameLayer.h"
#include "engine/scene/SaveNotice.h"
#include "engine/store/SettingsStore.h"
#include "hud/GameUI.h"
#include "hud/RenWu.h"
#include "screens/ChooseLevelScene.h"
#include "screens/StartLayer.h"

using namespace engine;

namespace {

// A node's content rectangle in design coordinates (the box around its four turned corners).
Rect worldBox(const Node& node) {
    Affine m = node.getNodeToWorldTransform();
    Size s = node.getContentSize();
    Vec2 corners[] = {m.apply({0, 0}), m.apply({s.width, 0}), m.apply({0, s.height}), m.apply({s.width, s.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (Vec2 c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

class SaveNoticePlaceTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        saveNotice::setFont("fonts/Quicksand-Bold.ttf");  // as the game sets it at start
        settings().open("/proc/self/fdinfo");  // a folder of the kernel's: nothing can be written there
    }
    void TearDown() override {
        settings().close();
        saveNotice::reset();
        GameTest::TearDown();
    }
    // Runs a scene until a save has failed and the notice shows; returns where it stands.
    Rect noticeOver(const Ptr<Scene>& scene) {
        director::runWithScene(scene);
        settings().setInt("coins", settings().getInt("coins") + 1);
        ticks(2);
        EXPECT_NE(saveNotice::text().find("cannot be saved"), std::string::npos);
        return saveNotice::area();
    }
    static void expectClear(const Rect& notice, const Node& node, const std::string& what) {
        auto* sprite = dynamic_cast<const Sprite*>(&node);
        Rect box = worldBox(node);
        EXPECT_FALSE(notice.intersectsRect(box))
            << "the notice covers " << what << (sprite ? " " + sprite->pictureName() : std::string()) << " at ("
            << box.minX() << ", " << box.minY() << ", " << box.size.width << " x " << box.size.height << ") from ("
            << notice.minX() << ", " << notice.minY() << ", " << notice.size.width << " x " << notice.size.height << ")";
    }
};

TEST_F(SaveNoticePlaceTest, ItLeavesTheBattlesReadOutsAndButtonsAlone) {
    prepareBattle(0);
    Ptr<Scene> scene;
    GameLayer* battle = runBattle(scene);
    const Rect notice = noticeOver(scene);
    ASSERT_GT(notice.size.width, 0);
    expectClear(notice, *stateOf(battle).levelTimeLabel, "the level clock");
    for (const auto& child : stateOf(battle).gameUI->getChildren()) {  // every button and plate of the display
        auto* sprite = dynamic_cast<const Sprite*>(child.get());
        if (sprite && sprite->pictureName() == "uidi.png") continue;  // its base, across the whole screen
        expectClear(notice, *child, std::string("the display's ") + child->typeName());
    }
    for (const auto& renWu : stateOf(battle).renWus)
        for (const auto& part : renWu->getChildren()) expectClear(notice, *part, "a task");
    expectClear(notice, *stateOf(battle).giftTimeLabel, "the gift countdown");
}

TEST_F(SaveNoticePlaceTest, ItLeavesTheTitlesButtonsAndTheMapsStopsAlone) {
    Ptr<Scene> title = StartLayer::CreateScene();
    const Rect onTitle = noticeOver(title);
    auto* start = dynamic_cast<StartLayer*>(title->getLayer());
    ASSERT_NE(start, nullptr);
    ASSERT_EQ(start->btnList.size(), 5u) << "start, sound, help, about, settings";
    for (size_t i = 0; i < start->btnList.size(); ++i) expectClear(onTitle, *start->btnList[i], "a title button");

    settings().setInt("MaxLevel", 7);
    Ptr<Scene> map = ChooseLevelScene::CreateScene();
    const Rect onMap = noticeOver(map);
    for (const auto& child : map->getLayer()->getChildren()) {
        auto* sprite = dynamic_cast<const Sprite*>(child.get());
        if (sprite && sprite->pictureName() == "ChooseMap5.png") continue;  // the map itself
        if (sprite && sprite->pictureName() == "GKGlow.png") continue;      // the next stop's soft halo
        if (std::string(child->typeName()) == "XingJi") {
            for (const auto& star : child->getChildren()) expectClear(onMap, *star, "a stop's star row");
        } else {
            expectClear(onMap, *child, std::string("the map's ") + child->typeName());
        }
    }
}
