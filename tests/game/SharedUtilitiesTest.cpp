// The shared utility object: countdown text, random draws, level data; and the star row.
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "app/model/GameStat.h"
#include "app/model/GameTime.h"
#include "app/model/danli.h"
#include "engine/scene/Sprite.h"
#include "hud/XingJi.h"

using namespace engine;

// The text is the time left until the second argument, counted from the clock. Passing 0 as the
// first argument therefore gives the same text as passing the present time.
TEST_F(GameTest, TimeStringShowsMinutesSlashSeconds) {
    // Both parts are padded to two digits, and minutes are not carried into hours: 125 s is 2 * 60
    // + 5, so "02/05", while 6000 s gives "100/00".
    struct Case {
        int secondsLeft;
        const char* text;
    } cases[] = {{125, "02/05"}, {600, "10/00"}, {59, "00/59"}, {0, "00/00"}, {6000, "100/00"}, {61, "01/01"}};
    danli* d = danli::getInter();
    for (const Case& c : cases) {
        int now = getTime();
        EXPECT_EQ(d->GetTimeString(now, now + c.secondsLeft), c.text) << c.secondsLeft;
        EXPECT_EQ(d->GetTimeString(0, now + c.secondsLeft), c.text) << "the first argument is not read";
    }
}

// The words are what the driver's stat prints and what saved notes and tools quote: each mode
// keeps the word it always had, letter for letter.
TEST_F(GameTest, EveryModePrintsTheWordItHasAlwaysHad) {
    // The words are spelled out here, so changing one in the code fails the test. A new mode has
    // to be added to this list by hand to be covered.
    const std::pair<GameMode, const char*> words[] = {
        {GameMode::startLayer, "startLayer"}, {GameMode::Gameing, "Gameing"},
        {GameMode::qiandao, "qiandao"},       {GameMode::pause, "pause"},
        {GameMode::BuyMeney, "BuyMeney"},     {GameMode::BuyButtle, "BuyButtle"},
        {GameMode::ChaoZhiLibao, "ChaoZhiLibao"}, {GameMode::buyskill, "buyskill"},
        {GameMode::jixu, "jixu"},             {GameMode::backChooseMap, "backChooseMap"},
        {GameMode::shengji, "shengji"},       {GameMode::TimeOver, "TimeOver"},
        {GameMode::shengli, "shengli"},
    };
    for (const auto& [mode, word] : words) {
        EXPECT_STREQ(modeWord(mode), word);
        // A mode can become text in two ways, modeWord and the stream operator, and both have to
        // give the same word.
        std::ostringstream printed;
        printed << mode;
        EXPECT_EQ(printed.str(), word);
    }
}

TEST_F(GameTest, RandomDrawsRepeatWithinOneMillisecondAndFollowTheClock) {
    danli* d = danli::getInter();
    // The virtual clock counts microseconds. The LL keeps the product from overflowing an int.
    // 123456 and 123999 both fall in millisecond 123, so the draws must agree.
    clock::setVirtual(1767225600LL * 1000000 + 123456);
    int a = d->GetRandom(100), b = d->GetRandom(100);
    EXPECT_EQ(a, b);
    clock::setVirtual(1767225600LL * 1000000 + 123999);  // same millisecond
    EXPECT_EQ(d->GetRandom(100), a);
    bool differs = false;
    // Neighbouring milliseconds may draw the same number by chance, so up to 20 are tried and one
    // different draw is enough.
    for (int ms = 1; ms <= 20 && !differs; ++ms) {
        clock::setVirtual(1767225600LL * 1000000 + 123456 + ms * 1000);
        differs = d->GetRandom(100) != a;
    }
    EXPECT_TRUE(differs);
    for (int ms = 0; ms < 200; ++ms) {
        clock::setVirtual(1767225600LL * 1000000 + ms * 1000);
        int v = d->GetRandom(7);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 7);
    }
}

TEST_F(GameTest, CaptureTestComparesPowerTimesOddsWithADraw) {
    danli* d = danli::getInter();
    for (int ms = 0; ms < 100; ++ms) {
        clock::setVirtual(1767225600LL * 1000000 + ms * 1000);
        // With the clock held still, the draw inside GetIsBuhuo equals this one. The product must
        // be strictly greater than it: for a draw of 37, odds of 38 catch and odds of 37 do not.
        int draw = d->GetRandom(100);
        EXPECT_EQ(d->GetIsBuhuo(1, draw + 1), 1);
        EXPECT_EQ(d->GetIsBuhuo(1, draw), 0);
    }
    // 4 * 25 is 100, and a draw from 100 is at most 99, so the clock's position no longer matters.
    // A power of 0 gives 0, which beats no draw, not even 0.
    EXPECT_EQ(d->GetIsBuhuo(4, 25), 1);  // 100 beats every draw
    EXPECT_EQ(d->GetIsBuhuo(0, 25), 0);
}

TEST_F(GameTest, LevelDataStaysInsideTheTable) {
    danli* d = danli::getInter();
    struct Case {
        // Levels count from 0. One outside the table, on either side, has 0 kinds, whereas
        // getGuanKaData past the end answers with the last level's tasks.
        int level, kinds;
    } kinds[] = {{0, 4}, {1, 7}, {2, 10}, {3, 14}, {4, 17}, {7, 17}, {kLevels, 0}, {-1, 0}};
    for (const Case& c : kinds) EXPECT_EQ(d->GetCurrLevelRandom(c.level), c.kinds) << c.level;
    EXPECT_EQ(d->getGuanKaData(0), (LevelTasks{0, 50, 1, 50, 2, 50}));
    EXPECT_EQ(d->getGuanKaData(7), (LevelTasks{4, 90, 8, 88, 12, 99}));
    EXPECT_EQ(d->getGuanKaData(kLevels), d->getGuanKaData(kLevels - 1));  // after the last level is won
}

// The stars fill the row from the left; under them, three empty sockets centred on the row's
// origin make a row read as n of 3.
TEST_F(GameTest, StarRowFillsFromTheLeftOverThreeSockets) {
    // Star i stands at 55 * (i - 1), whatever the count. Five stars are not cut to three but run
    // on past the sockets, to 110 and 165.
    struct Case {
        int stars;
        std::vector<float> xs;
    } cases[] = {{0, {}}, {1, {-55}}, {2, {-55, 0}}, {3, {-55, 0, 55}}, {5, {-55, 0, 55, 110, 165}}};
    for (const Case& c : cases) {
        auto row = XingJi::CreateXing(c.stars);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->starCount, c.stars);
        std::vector<Node*> stars, sockets;
        for (const auto& kid : row->getChildren()) {
            auto* sprite = dynamic_cast<Sprite*>(kid.get());
            ASSERT_TRUE(sprite);
            // Once a star has been met, each later child must be a star too, so the sockets come
            // first among the children.
            EXPECT_TRUE(stars.empty() || sprite->pictureName() == "xing1.png") << "a socket over a star";
            (sprite->pictureName() == "xing1.png" ? stars : sockets).push_back(sprite);
        }
        ASSERT_EQ(stars.size(), c.xs.size()) << c.stars;
        for (size_t i = 0; i < stars.size(); ++i) {
            EXPECT_EQ(stars[i]->getPositionX(), c.xs[i]);
            EXPECT_EQ(stars[i]->getPositionY(), 0);
        }
        ASSERT_EQ(sockets.size(), 3u) << c.stars;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(static_cast<Sprite*>(sockets[i])->pictureName(), "xing0.png");
            // The cast comes before the subtraction because i is unsigned: 0 - 1 would wrap to a
            // huge number instead of giving -1 and x = -55.
            EXPECT_EQ(sockets[i]->getPosition(), Vec2(55.0f * (static_cast<float>(i) - 1), 0));
        }
    }
}
