// Building the title registers every frame the battle looks up by name, decoding nothing.
#include <cstdio>
#include <string>

#include "GameFixture.h"
#include "app/model/GameTables.h"
#include "screens/StartLayer.h"

using namespace engine;

// The scene is built first because the lookups by name read a frame registry outside the scene,
// which building the title fills.
TEST_F(GameTest, TitleRegistersEveryMonsterFrameWithItsRectangle) {
    auto scene = StartLayer::CreateScene();
    ASSERT_TRUE(scene && scene->getLayer());
    char name[64];
    for (const MonsterKind& kind : monsterKinds()) {
        for (int n = 1; n <= kMonsterFrames; ++n) {
            // The table's pattern is itself the format string, so it must take exactly one int. A
            // name of 64 characters or more would be cut short and then miss its frame.
            std::snprintf(name, sizeof name, kind.walkPattern, n);
            auto walk = frames::getSpriteFrameByName(name);
            // Fatal, because the next line dereferences the frame.
            ASSERT_TRUE(walk) << name;
            EXPECT_EQ(walk->rect(), Rect(0, 0, kind.walkW, kind.walkH)) << name;
            std::snprintf(name, sizeof name, kind.capturePattern, n);
            auto capture = frames::getSpriteFrameByName(name);
            ASSERT_TRUE(capture) << name;
            EXPECT_EQ(capture->rect(), Rect(0, 0, kind.captureW, kind.captureH)) << name;
        }
    }
    auto last = frames::getSpriteFrameByName("GUIWANGs0006.png");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->rect(), Rect(0, 0, 240, 260));
    EXPECT_FALSE(last->texture()->isDecoded());
}

TEST_F(GameTest, TitleSheetsProvideTheCoinNetAndGiantFrames) {
    StartLayer::CreateScene();
    std::vector<std::string> names;
    // Coins count from 1 and net effects from 0, so 4 + 6 + 5 makes 15 names.
    for (int i = 1; i <= 4; ++i) names.push_back("drop_gold_" + std::to_string(i) + ".png");
    for (int i = 0; i <= 5; ++i) names.push_back("wd_bullet_effect_" + std::to_string(i) + ".png");
    for (int i = 1; i <= 5; ++i) names.push_back("niu" + std::to_string(i) + ".png");
    for (const std::string& n : names) {
        auto frame = frames::getSpriteFrameByName(n);
        ASSERT_TRUE(frame) << n;
        EXPECT_FALSE(frame->texture()->isMissing()) << n;
    }
    // The whole list is compared, so one more captured line fails the test. This text is what a
    // host call logs when there is no JNI environment.
    EXPECT_TRUE(log::takeCaptured() == (std::vector<std::string>{"调用失败", "调用失败"}));
}

TEST_F(GameTest, RebuildingTheTitleRepeatsThePreloadUnderTheSameNames) {
    StartLayer::CreateScene();
    int count = frames::count();
    auto before = frames::getSpriteFrameByName("mugu0001.png");
    StartLayer::CreateScene();
    // An equal count shows that the second build replaced entries instead of adding some.
    EXPECT_EQ(frames::count(), count);
    EXPECT_NE(frames::getSpriteFrameByName("mugu0001.png"), before);  // registered anew
}
