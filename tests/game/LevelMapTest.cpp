// The level map's mark on the level to play next (one pulsing glow, under the highest open stop),
// its header of the stars won, and the ribbon that says the game is complete.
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
