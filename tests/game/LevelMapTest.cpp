// The level map's mark on the level to play next (one pulsing glow, under the highest open stop),
// its header of the stars won, and the ribbon that says the game is complete.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/model/GameTables.h"
#include "engine/scene/Sprite.h"
#include "engine/store/SettingsStore.h"
#include "screens/ChooseLevelScene.h"

using namespace engine;

TEST_F(GameTest, TheNextLevelGlowsUnderTheHighestOpenStop) {
    struct Case {
        int maxLevel;
        int glowingStop;  // tag of the stop, 1..8, or 0 for none
    };
    // "MaxLevel" 8: the last level is won, there is none to play next
    const Case cases[] = {{0, 1}, {3, 4}, {kLevels - 1, kLevels}, {kLevels, 0}, {-5, 0}};  // kLevels: every level won
    for (const Case& c : cases) {
        settings().setInt("MaxLevel", c.maxLevel);
        Ptr<Scene> scene = ChooseLevelScene::CreateScene();
        director::runWithScene(scene);
        ticks(1);
        ASSERT_EQ(director::getRunningScene(), scene.get());
        auto* map = dynamic_cast<ChooseLevelScene*>(scene->getLayer());
        ASSERT_NE(map, nullptr);
        const auto& children = map->getChildren();
        std::vector<size_t> glows;
        size_t stopIndex = children.size();
        for (size_t i = 0; i < children.size(); ++i) {
            auto* sprite = dynamic_cast<Sprite*>(children[i].get());
            if (sprite && sprite->pictureName() == "GKGlow.png") glows.push_back(i);
            if (std::string(children[i]->typeName()) == "Button" && children[i]->getTag() == c.glowingStop)
                stopIndex = i;
        }
        if (c.glowingStop == 0) {  // every stop is locked, or every level is won
            EXPECT_TRUE(glows.empty()) << "MaxLevel " << c.maxLevel;
            EXPECT_EQ(map->nextGlow, nullptr) << "MaxLevel " << c.maxLevel;
            continue;
        }
        ASSERT_EQ(glows.size(), 1u) << "MaxLevel " << c.maxLevel;
        ASSERT_LT(stopIndex, children.size()) << "MaxLevel " << c.maxLevel;
        const Node& glow = *children[glows[0]];
        const Node& stop = *children[stopIndex];
        EXPECT_LT(glows[0], stopIndex) << "MaxLevel " << c.maxLevel << ": the glow must be drawn under its stop";
        EXPECT_EQ(glow.getPosition().x, stop.getPosition().x) << "MaxLevel " << c.maxLevel;
        EXPECT_EQ(glow.getPosition().y, stop.getPosition().y) << "MaxLevel " << c.maxLevel;
        EXPECT_EQ(glow.getNumberOfRunningActions(), 1) << "MaxLevel " << c.maxLevel;

        // It keeps pulsing: its scale moves, and it is still running seconds later.
        float before = glow.getScaleX();
        ticks(20);
        EXPECT_NE(glow.getScaleX(), before) << "MaxLevel " << c.maxLevel;
        ticks(200);
        EXPECT_EQ(glow.getNumberOfRunningActions(), 1) << "MaxLevel " << c.maxLevel;
    }
}

TEST_F(GameTest, TheMapCountsTheStarsWonAndShowsTheGameCompleteAfterTheLastLevel) {
    struct Case {
        int maxLevel;
        std::vector<int> best;  // "Level0" ... "Level7"
        const char* count;
        bool complete;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0}, "0", false},
        {3, {3, 2, 1, 0, 0, 0, 0, 0}, "6", false},
        {7, {3, 3, 3, 3, 3, 3, 3, 0}, "21", false},
        {8, {3, 3, 3, 3, 3, 3, 3, 3}, "24", true},
        {8, {3, 3, 3, 3, 3, 3, 3, 1}, "22", true},  // complete once the last stop is passed, stars or not
        {2, {9, -4, 0, 0, 0, 0, 0, 0}, "3", false},  // damaged values count as 0 to 3 stars
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        settings().setInt("MaxLevel", c.maxLevel);
        for (size_t i = 0; i < c.best.size(); ++i) settings().setInt("Level" + std::to_string(i), c.best[i]);
        Ptr<Scene> scene = ChooseLevelScene::CreateScene();
        director::runWithScene(scene);
        auto* map = dynamic_cast<ChooseLevelScene*>(scene->getLayer());
        ASSERT_NE(map, nullptr);
        ASSERT_NE(map->starsLabel, nullptr);
        EXPECT_EQ(map->starsLabel->getString(), c.count);
        EXPECT_EQ(map->nextGlow == nullptr, c.complete || c.maxLevel < 0);
        if (c.complete) {
            ASSERT_NE(map->completeRibbon, nullptr);
            EXPECT_EQ(map->completeRibbon->getParent(), map);
        } else {
            EXPECT_EQ(map->completeRibbon, nullptr);
        }
    }
}

// Each level's star row reads as that level's: it stands nearer its own stop than any other
// stop (the gap between their boxes), covers no stop, and stays on the screen (stop 7 stands under stop 8, and a row above
// stop 7 read as 8's).
TEST_F(GameTest, EveryStarRowStandsByItsOwnStop) {
    settings().setInt("MaxLevel", 8);
    for (int i = 0; i < 8; ++i) settings().setInt("Level" + std::to_string(i), 3);
    Ptr<Scene> scene = ChooseLevelScene::CreateScene();
    director::runWithScene(scene);
    auto* map = dynamic_cast<ChooseLevelScene*>(scene->getLayer());
    ASSERT_NE(map, nullptr);
    std::vector<const Node*> stops(8, nullptr), rows;
    for (const auto& child : map->getChildren()) {
        const std::string type = child->typeName();
        if (type == "Button" && child->getTag() >= 1 && child->getTag() <= 8)
            stops[static_cast<size_t>(child->getTag() - 1)] = child.get();
        if (type == "XingJi") rows.push_back(child.get());
    }
    ASSERT_EQ(rows.size(), 8u);  // one a level, in the order of the stops
    auto rowBox = [](const Node& row) {  // its stars' boxes together, in the map's units
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& star : row.getChildren()) {
            const Rect b = star->getBoundingBox();
            x0 = std::min(x0, b.minX() + row.getPositionX());
            y0 = std::min(y0, b.minY() + row.getPositionY());
            x1 = std::max(x1, b.maxX() + row.getPositionX());
            y1 = std::max(y1, b.maxY() + row.getPositionY());
        }
        return Rect{x0, y0, x1 - x0, y1 - y0};
    };
    for (size_t level = 0; level < 8; ++level) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        ASSERT_NE(stops[level], nullptr);
        const Rect box = rowBox(*rows[level]);
        EXPECT_GE(box.minX(), 0);
        EXPECT_LE(box.maxX(), 1136);
        EXPECT_LE(box.maxY(), 640);
        auto distance = [&box](const Node& stop) {  // the gap between the row and the stop
            const Rect s = stop.getBoundingBox();
            const float dx = std::max({0.0f, s.minX() - box.maxX(), box.minX() - s.maxX()});
            const float dy = std::max({0.0f, s.minY() - box.maxY(), box.minY() - s.maxY()});
            return std::hypot(dx, dy);
        };
        for (size_t other = 0; other < 8; ++other) {
            EXPECT_FALSE(box.intersectsRect(stops[other]->getBoundingBox())) << "covers stop " << other + 1;
            if (other != level) {
                EXPECT_LT(distance(*stops[level]), distance(*stops[other])) << "nearer stop " << other + 1;
            }
        }
    }
}
