// The daily sign-in: the check that decides whether the calendar opens and whether the streak
// survived (dates across months, years and February), and the calendar over the battle: its
// marks, the one touch that counts, the reward of each day of the cycle, and the battle's clock
// standing still while it is open.
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/model/GameStat.h"
#include "app/model/GameTime.h"
#include "app/model/danli.h"
#include "battle/GameLayer.h"
#include "battle/NPC.h"
#include "dialogs/QianDaoLayer.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/store/SettingsStore.h"
#include "screens/StartLayer.h"

using namespace engine;

namespace {
// The touch point of the sign-in button in design coordinates. The misses tested further down are
// placed around it.
const Vec2 kButton{403.28f, 96};
// The six saved amounts that a reward can change. Comparing them together shows that a day paid
// its own and left the other five as they were.
const std::vector<std::string> kRewardKeys{"Meney", "gunButtle1", "gunButtle2", "gunButtle3", "gunButtle4",
                                           "gunButtle5"};

// Months count from 1, as they are saved. Three zeros stand for a player who has not signed in
// yet.
struct Date {
    int year, month, day;
};

// Noon of a date in UTC, in epoch seconds.
int64_t noonOf(Date date) {
    // tm counts years from 1900 and months from 0, so 14 May 2026 goes in as 126, 4, 14. timegm
    // reads the fields as UTC whatever TZ says. Noon leaves twelve hours to either midnight, so
    // the ticks of a case cannot slip into another day.
    std::tm tm{};
    tm.tm_year = date.year - 1900;
    tm.tm_mon = date.month - 1;
    tm.tm_mday = date.day;
    tm.tm_hour = 12;
    return static_cast<int64_t>(timegm(&tm));
}

// Gives each case a player who has not signed in, with round amounts to count rewards from, in a
// process whose local date is the UTC date.
class SignInTest : public GameTest {
protected:
    void SetUp() override {
        // The calendar cases name UTC dates; the tests after these keep the TZ they had.
        const char* tz = std::getenv("TZ");
        // Whether TZ was set is kept apart from its text, because an empty TZ and a missing one
        // are different settings. The text is copied before setenv, which may invalidate the
        // pointer that getenv gave.
        hadTz = tz != nullptr;
        if (hadTz) savedTz = tz;
        setenv("TZ", "UTC", 1);
        // Makes the C library read the changed TZ now, before the base fixture or a scene asks for
        // the local date.
        tzset();
        GameTest::SetUp();
        StartLayer::CreateScene();  // the monster frames
        danli* d = danli::getInter();
        d->currentLevel = 0;
        d->npcSpeedFactor = 1;
        d->musicOn = 0;
        SettingsStore& s = settings();
        // Zeroed dates mean "not signed in yet", so unless a case saves a date, its first battle
        // opens the calendar with no day taken.
        for (const char* key : {"MaxLevel", "RenWu1", "RenWu2", "RenWu3", "jingyan", "LQTime", "qianyear",
                                "qianmonth", "qianday", "lianqian", "qiantime"})
            s.setInt(key, 0);
        s.setInt("Level", 1);
        // The reward cases count from these amounts: 1000 gold and 150 rounds make 6000 and 200
        // after one ordinary reward.
        s.setInt("Meney", 1000);
        for (int i = 1; i <= 5; ++i) s.setInt("gunButtle" + std::to_string(i), 150);
    }
    void TearDown() override {
        danli::getInter()->musicOn = 1;
        // The scene is let go while the game below it still stands. battle points into it and must
        // not be used from here on.
        scene = nullptr;
        GameTest::TearDown();
        // Put back after the base fixture is down, so its teardown still runs in the zone it was
        // set up in. A TZ that was missing is removed again, not left empty.
        if (hadTz)
            setenv("TZ", savedTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    // Jumps the clock without running a tick; scenes notice the new date when they next read the
    // time.
    static void today(Date date) { clock::setVirtual(noonOf(date) * kSecond); }
    // Writes the four keys as a past sign-in would have left them. count is the number of days
    // taken in the current week, 0 to 6.
    static void saveSignIn(Date date, int count) {
        settings().setInt("qianyear", date.year);
        settings().setInt("qianmonth", date.month);
        settings().setInt("qianday", date.day);
        settings().setInt("lianqian", count);
    }
    // Copies the amounts as they are now, so that a case can change one entry and use the rest as
    // its expectation.
    static std::map<std::string, int> rewardKeys() {
        std::map<std::string, int> values;
        for (const auto& key : kRewardKeys) values[key] = settings().getInt(key);
        return values;
    }

    // A new battle as the level map starts it; the calendar over it, or nullptr.
    QianDaoLayer* startBattle() {
        // battle is a bare pointer into the scene, valid until the next startBattle or the
        // teardown. A calendar pointer from an earlier battle goes stale in the same way.
        scene = GameLayer::CreateScene();
        battle = static_cast<GameLayer*>(scene->getLayer());
        // The first battle of a case has no scene to replace. A later one takes over from the
        // battle before it, and the tick below lets the change happen.
        if (director::getRunningScene())
            director::replaceScene(scene);
        else
            director::runWithScene(scene);
        ticks(1);
        return calendar();
    }
    // Searches the battle's children anew each time and keeps no pointer, because the calendar
    // removes itself once the reward is paid. nullptr therefore means "closed".
    QianDaoLayer* calendar() const {
        QianDaoLayer* found = nullptr;
        for (const auto& child : battle->getChildren())
            if (auto* layer = dynamic_cast<QianDaoLayer*>(child.get())) found = layer;
        return found;
    }
    // There is one visible mark for each day taken, so the result can be compared with the saved
    // count.
    static int visibleMarks(const QianDaoLayer* layer) {
        int n = 0;
        for (const auto& mark : layer->markList) n += mark->isVisible() ? 1 : 0;
        return n;
    }
    // The day (0..6) whose card is marked as today: a glow drawn behind it and a "Today" tag on
    // it. -1 when none is, -2 when a card has one of the two without the other or two cards are.
    static int todayCard(const QianDaoLayer* layer) {
        int found = -1;
        for (const auto& child : layer->getChildren()) {
            auto* card = dynamic_cast<const Sprite*>(child.get());
            // Cards are told by their picture names. "QiandaoItem" has 11 characters, so the
            // character at index 11 is the card's digit: 6 is the card of day 7.
            if (!card || card->pictureName().rfind("QiandaoItem", 0) != 0) continue;
            bool glow = false, tag = false;
            for (const auto& part : card->getChildren()) {
                auto* sprite = dynamic_cast<const Sprite*>(part.get());
                if (!sprite) continue;
                // A child with a negative z order is drawn before its parent, which puts the glow
                // behind the card. A glow in front would not count here, and its card would end as
                // -2.
                glow = glow || (sprite->pictureName() == "QiandaoGlow.png" && sprite->getLocalZOrder() < 0);
                tag = tag || sprite->pictureName() == "QiandaoToday.png";
            }
            // Checked before found is set, so the second card with a glow is reported instead of
            // replacing the first.
            if (glow != tag || (glow && found != -1)) return -2;
            if (glow) found = card->pictureName()[11] - '0';
        }
        return found;
    }

    Ptr<Scene> scene;
    GameLayer* battle = nullptr;
    bool hadTz = false;
    std::string savedTz;
};

// ----------------------------------------------------------------------------------------------
// The check

struct DueCase {
    // The saved date and today's date go in; whether the calendar opens, the streak count and the
    // log line come out.
    const char* what;
    Date saved;
    Date now;
    bool due;
    int countAfter;   // "lianqian" after the check, from 3 before it
    const char* log;  // the one debug line, or "" for none
};

// The streak of 3 survives when the saved day is yesterday, or when no sign-in was ever saved. On
// the 1st of a month, yesterday means the last day of the month before: 28 Feb counts in 2023 and
// 2100 but not in 2024 or 2000, which have a 29th. A clock set back opens the calendar and costs
// the streak. Saved month 0 is one less than January, yet it must not pass as the month before it.
const DueCase kDueCases[] = {
    {"signed today", {2026, 5, 14}, {2026, 5, 14}, false, 3, ""},
    {"never signed", {0, 0, 0}, {2026, 5, 14}, true, 3, "-----------------------diyiciqiandao"},
    {"the next day", {2026, 5, 14}, {2026, 5, 15}, true, 3, "---------------------keyiqiandao"},
    {"a day missed", {2026, 5, 14}, {2026, 5, 16}, true, 0, ""},
    {"31 Jan to 1 Feb", {2026, 1, 31}, {2026, 2, 1}, true, 3, "------------------------jinrulekuayue"},
    {"30 Jan to 1 Feb", {2026, 1, 30}, {2026, 2, 1}, true, 0, "------------------------jinrulekuayue"},
    {"30 Apr to 1 May", {2026, 4, 30}, {2026, 5, 1}, true, 3, "------------------------jinrulekuayue"},
    {"30 Mar to 1 Apr", {2026, 3, 30}, {2026, 4, 1}, true, 0, "------------------------jinrulekuayue"},
    {"28 Feb 2023 to 1 Mar", {2023, 2, 28}, {2023, 3, 1}, true, 3, "------------------------jinrulekuayue"},
    {"28 Feb 2024 to 1 Mar", {2024, 2, 28}, {2024, 3, 1}, true, 0, "------------------------jinrulekuayue"},
    {"29 Feb 2024 to 1 Mar", {2024, 2, 29}, {2024, 3, 1}, true, 3, "------------------------jinrulekuayue"},
    {"28 Feb 2100 to 1 Mar", {2100, 2, 28}, {2100, 3, 1}, true, 3, "------------------------jinrulekuayue"},
    {"28 Feb 2000 to 1 Mar", {2000, 2, 28}, {2000, 3, 1}, true, 0, "------------------------jinrulekuayue"},
    {"29 Feb 2000 to 1 Mar", {2000, 2, 29}, {2000, 3, 1}, true, 3, "------------------------jinrulekuayue"},
    {"31 Dec to 1 Jan", {2025, 12, 31}, {2026, 1, 1}, true, 3, "------------------------jinrulekuanian"},
    {"30 Dec to 1 Jan", {2025, 12, 30}, {2026, 1, 1}, true, 0, "------------------------jinrulekuanian"},
    {"31 Oct to 1 Jan", {2025, 10, 31}, {2026, 1, 1}, true, 0, "------------------------jinrulekuanian"},
    {"a gap across months", {2026, 5, 14}, {2026, 6, 3}, true, 0, "------------------------riqibudui"},
    {"a year on, same day", {2026, 5, 14}, {2027, 5, 14}, true, 0, "------------------------riqibudui"},
    {"clock set back in the month", {2026, 5, 20}, {2026, 5, 10}, true, 0, "------------------------riqibudui"},
    {"clock set back a year", {2027, 1, 1}, {2026, 12, 31}, true, 0, "------------------------riqibudui"},
    {"saved month 0", {2026, 0, 31}, {2026, 1, 1}, true, 0, "------------------------riqibudui"},
};

TEST_F(SignInTest, TheCheckOpensTheCalendarUnlessSignedTodayAndResetsABrokenStreak) {
    for (const DueCase& c : kDueCases) {
        SCOPED_TRACE(c.what);
        saveSignIn(c.saved, 3);
        today(c.now);
        // Empties the log, so that the comparison below sees the lines of this one check.
        log::takeCaptured();
        // pan() does more than answer: it also writes "lianqian" back to 0 when the streak is
        // broken. That is why it is called once per case and the count is read after it.
        EXPECT_EQ(QianDaoLayer::pan(), c.due);
        EXPECT_EQ(settings().getInt("lianqian"), c.countAfter);
        std::vector<std::string> expected;
        // An empty text leaves the list empty, and then a single logged line fails the case. With
        // a text, exactly that one line must come.
        if (*c.log) expected.push_back(c.log);
        EXPECT_EQ(log::takeCaptured(), expected);
        // The check never writes the date: only signing in does.
        EXPECT_EQ(settings().getInt("qianday"), c.saved.day);
    }
}

TEST_F(SignInTest, FebruaryFollowsTheGregorianCalendar) {
    // Years divisible by 4 are leap years, except full centuries that 400 does not divide: 1900
    // and 2100 have 28 days, 2000 and 2400 have 29.
    struct Case {
        int year, days;
    } cases[] = {{2023, 28}, {2024, 29}, {2000, 29}, {1900, 28}, {2100, 28}, {2400, 29}};
    for (const Case& c : cases) EXPECT_EQ(QianDaoLayer::DaysInMonth(c.year, 2), c.days) << c.year;
    EXPECT_EQ(QianDaoLayer::DaysInMonth(2026, 12), 31);
    EXPECT_EQ(QianDaoLayer::DaysInMonth(2026, 11), 30);
    // A month past December has no days, and the answer is 0.
    EXPECT_EQ(QianDaoLayer::DaysInMonth(2026, 13), 0);
}

// ----------------------------------------------------------------------------------------------
// The calendar over the battle

TEST_F(SignInTest, FirstBattleOpensThePausedCalendarAndSigningResumesWithTheSameTimeLeft) {
    today({2026, 5, 14});
    QianDaoLayer* layer = startBattle();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), 7);
    EXPECT_EQ(GameStat, GameMode::qiandao);
    // The 300 s left are put aside while the calendar is open, and the label's "05/00" below is
    // the same number as text.
    EXPECT_EQ(stateOf(battle).pausedRemaining, 300);
    ASSERT_FALSE(stateOf(battle).npcs.empty());
    EXPECT_TRUE(stateOf(battle).npcs.front()->isPaused());
    EXPECT_EQ(visibleMarks(layer), 0);

    // A minute at the calendar: the battle stands still.
    clock::setVirtual(clock::nowMicros() + 60 * kSecond);
    // The clock has jumped a minute, and these ticks give the battle the chance to notice. A
    // battle still counting would show "04/00".
    ticks(30);
    EXPECT_EQ(GameStat, GameMode::qiandao);
    EXPECT_EQ(stateOf(battle).levelTimeLabel->getString(), "05/00");

    tap(kButton);
    // The date and the count are saved at the touch; the reward waits for the press.
    EXPECT_EQ(settings().getInt("lianqian"), 1);
    EXPECT_EQ(settings().getInt("qianyear"), 2026);
    EXPECT_EQ(settings().getInt("qianmonth"), 5);
    EXPECT_EQ(settings().getInt("qianday"), 14);
    EXPECT_EQ(settings().getInt("Meney"), 1000);
    // One tick short of the 12 that the press takes: the date and count are already saved, but the
    // gold is not yet paid and the calendar is still open.
    ticks(11);
    EXPECT_EQ(settings().getInt("Meney"), 1000);
    EXPECT_FLOAT_EQ(layer->qianDaoBtn->getScale(), 1.1f);  // the press stays grown
    EXPECT_EQ(GameStat, GameMode::qiandao);

    ticks(1);  // 0.2 s after the touch
    // Day 1 pays 5000 on top of the 1000. The same tick closes the calendar and lets the battle
    // run on.
    EXPECT_EQ(settings().getInt("Meney"), 6000);
    EXPECT_EQ(settings().getInt("qiantime"), getTime());
    EXPECT_EQ(calendar(), nullptr);
    EXPECT_EQ(GameStat, GameMode::Gameing);
    // The end of the level is set anew from the present, so the minute at the calendar costs no
    // playing time.
    EXPECT_EQ(stateOf(battle).levelEndTime, getTime() + 300);
    EXPECT_FALSE(stateOf(battle).npcs.front()->isPaused());

    // A second battle the same day opens no calendar.
    EXPECT_EQ(startBattle(), nullptr);
    EXPECT_EQ(GameStat, GameMode::Gameing);
}

TEST_F(SignInTest, OnlyTheFirstTouchOnTheButtonCounts) {
    // Signed yesterday with three days taken, so this touch is worth day 4.
    today({2026, 5, 15});
    saveSignIn({2026, 5, 14}, 3);
    QianDaoLayer* layer = startBattle();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(visibleMarks(layer), 3);
    tap(kButton);
    // The taps fall at ticks 0, 6 and 11, so the later two come before the reward of the first at
    // tick 12.
    ticks(6);
    tap(kButton);
    ticks(5);
    tap(kButton);
    EXPECT_EQ(settings().getInt("lianqian"), 4);
    // Long enough for a second reward to arrive: one started by the last tap would be paid 12
    // ticks after it.
    ticks(30);
    EXPECT_EQ(settings().getInt("lianqian"), 4);
    EXPECT_EQ(settings().getInt("gunButtle3"), 200);  // one reward: day 4's 50 of gun 3
    // A second tap that counted would have been day 5, which pays gun 4. Its untouched 150 shows
    // that none did.
    EXPECT_EQ(settings().getInt("gunButtle4"), 150);
    EXPECT_EQ(GameStat, GameMode::Gameing);
}

TEST_F(SignInTest, ATouchOffTheButtonDoesNothingAndNeverReachesTheBattle) {
    today({2026, 5, 14});
    QianDaoLayer* layer = startBattle();
    ASSERT_NE(layer, nullptr);
    // The last two points are near misses, about 106 to the left of the button's touch point and
    // 37 above it.
    for (Vec2 p : {Vec2{300, 400}, Vec2{1000, 90}, Vec2{1079.2f, 595.2f}, Vec2{297, 96}, Vec2{403.28f, 133}}) {
        tap(p);
        // Longer than the 12 ticks of a press, so a touch wrongly taken would have paid and closed
        // the calendar by now.
        ticks(15);
    }
    EXPECT_EQ(calendar(), layer);
    EXPECT_EQ(GameStat, GameMode::qiandao);
    EXPECT_EQ(settings().getInt("lianqian"), 0);
    EXPECT_EQ(settings().getInt("qianyear"), 0);
    EXPECT_EQ(settings().getInt("Meney"), 1000);
    // A touch that got through to the battle would have fired a shot.
    EXPECT_TRUE(stateOf(battle).bullets.empty());
    // The button still works afterwards, and its listener goes with the calendar.
    tap(kButton);
    ticks(12);
    EXPECT_EQ(calendar(), nullptr);
    EXPECT_EQ(touch::listenerCount(layer), 0);
    EXPECT_EQ(settings().getInt("Meney"), 6000);
}

// The count before today's touch chooses the reward: with n days taken, day n + 1 is paid into
// key.
struct RewardCase {
    int countBefore;
    int countAfter;
    const char* key;
    int before;
    int after;
};

// Day 1 pays 5000 gold, days 2 to 6 pay 50 rounds for guns 1 to 5, and day 7 pays 500 more for gun
// 5, so 150 becomes 650. The seventh touch takes the count to 0 and not to 7. A value of -1 marks
// a gun without a limit, and adding to it would turn it into an ordinary count.
const RewardCase kRewardCases[] = {
    {0, 1, "Meney", 1000, 6000},
    {1, 2, "gunButtle1", 150, 200},
    {2, 3, "gunButtle2", 150, 200},
    {3, 4, "gunButtle3", 150, 200},
    {4, 5, "gunButtle4", 150, 200},
    {5, 6, "gunButtle5", 150, 200},
    {6, 0, "gunButtle5", 150, 650},
    {3, 4, "gunButtle3", -1, -1},  // a permanent gun stays permanent
    {6, 0, "gunButtle5", -1, -1},
    {0, 1, "Meney", 0, 5000},
};

TEST_F(SignInTest, EachDayOfTheCyclePaysItsOwnRewardAndNothingElse) {
    for (const RewardCase& c : kRewardCases) {
        SCOPED_TRACE(std::string(c.key) + " after day count " + std::to_string(c.countBefore));
        // Signed yesterday with this count: today continues the streak.
        today({2026, 5, 15});
        saveSignIn({2026, 5, 14}, c.countBefore);
        settings().setInt(c.key, c.before);
        // Taken after the starting amount is written and changed in one entry, so a reward paid
        // into a second key breaks the comparison as well.
        std::map<std::string, int> expected = rewardKeys();
        expected[c.key] = c.after;

        QianDaoLayer* layer = startBattle();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(visibleMarks(layer), c.countBefore);
        tap(kButton);
        ticks(12);
        EXPECT_EQ(settings().getInt("lianqian"), c.countAfter);
        EXPECT_EQ(rewardKeys(), expected);
        EXPECT_EQ(GameStat, GameMode::Gameing);
        // Brings a gun back to 150 for the rows that follow. Gold gets 150 too, which does not
        // matter, as each gold row writes its own start first.
        settings().setInt(c.key, 150);
    }
}

// Day 7, the week's prize, is the big card of the calendar: larger than every other day, at its
// own place, and clear of its neighbours and the button. Whichever card is today, its glow
// surrounds it and its "Today" tag stands inside its top right.
TEST_F(SignInTest, DaySevenIsTheBigCardAndTodaysMarksFitWhicheverCardIsToday) {
    for (int count = 0; count < QianDaoLayer::kDays; ++count) {
        SCOPED_TRACE("days taken: " + std::to_string(count));
        today({2026, 5, 15});
        saveSignIn({2026, 5, 14}, count);
        QianDaoLayer* layer = startBattle();
        ASSERT_NE(layer, nullptr);
        std::vector<const Sprite*> cards(QianDaoLayer::kDays, nullptr);
        for (const auto& child : layer->getChildren()) {
            auto* card = dynamic_cast<const Sprite*>(child.get());
            if (card && card->pictureName().rfind("QiandaoItem", 0) == 0)
                cards[static_cast<size_t>(card->pictureName()[11] - '0')] = card;
        }
        for (const Sprite* card : cards) ASSERT_NE(card, nullptr);

        const Sprite& big = *cards[6];
        EXPECT_EQ(big.getPosition(), (Vec2{550.96f, 204.8f}));
        for (int i = 0; i < 6; ++i) {
            EXPECT_GT(big.getContentSize().width, cards[static_cast<size_t>(i)]->getContentSize().width) << "day " << i + 1;
            EXPECT_GT(big.getContentSize().height, cards[static_cast<size_t>(i)]->getContentSize().height) << "day " << i + 1;
        }
        std::vector<Rect> boxes;
        for (const Sprite* card : cards) boxes.push_back(card->getBoundingBox());
        boxes.push_back(layer->qianDaoBtn->getBoundingBox());
        for (size_t a = 0; a < boxes.size(); ++a)
            for (size_t b = a + 1; b < boxes.size(); ++b)
                EXPECT_FALSE(boxes[a].intersectsRect(boxes[b])) << "cards " << a + 1 << " and " << b + 1 << " (8: the button)";

        ASSERT_EQ(todayCard(layer), count);
        const Sprite& card = *cards[static_cast<size_t>(count)];
        const Size size = card.getContentSize();
        const Rect own{0, 0, size.width, size.height};
        for (const auto& part : card.getChildren()) {
            auto* sprite = dynamic_cast<const Sprite*>(part.get());
            if (!sprite) continue;
            Rect box = sprite->getBoundingBox();  // in the card's own units
            if (sprite->pictureName() == "QiandaoGlow.png") {
                EXPECT_TRUE(box.containsPoint({0, 0}) && box.containsPoint({size.width, size.height}))
                    << "the glow surrounds the card";
                EXPECT_LT(box.minX(), -10);
                EXPECT_GT(box.maxY(), size.height + 10);
            } else if (sprite->pictureName() == "QiandaoToday.png") {
                EXPECT_TRUE(own.containsPoint({box.minX(), box.minY()}) && own.containsPoint({box.maxX(), box.maxY()}))
                    << "the tag stands inside the card";
                EXPECT_GT(box.minX(), size.width / 2) << "at its right";
                EXPECT_GT(box.minY(), size.height / 2) << "at its top";
                // the card's "Day N" tag reaches 64 units in; 6 units clear of it and of the card's edge
                EXPECT_GE(box.minX(), 64 + 6) << "jammed against the day's tag";
                EXPECT_LE(box.maxX(), size.width - 6) << "runs past the card's rim";
                EXPECT_LE(box.maxY(), size.height - 6) << "runs past the card's rim";
            }
        }
    }
}

TEST_F(SignInTest, ASevenDayStreakWrapsAndAMissedDayStartsOver) {
    std::vector<int> counts;
    // Eight days in a row, each with a new battle. Day 1 starts with nothing saved; from then on
    // each day finds the sign-in of the day before.
    for (int day = 1; day <= 8; ++day) {
        today({2026, 5, day});
        QianDaoLayer* layer = startBattle();
        ASSERT_NE(layer, nullptr) << day;
        // On day 8 the week is complete and the count is back at 0, so the calendar looks as it
        // did on day 1.
        EXPECT_EQ(visibleMarks(layer), day == 8 ? 0 : day - 1) << day;
        EXPECT_EQ(todayCard(layer), day == 8 ? 0 : day - 1) << day << ": today's card, after the days taken";
        tap(kButton);
        ticks(12);
        counts.push_back(settings().getInt("lianqian"));
    }
    // The seventh sign-in leaves 0 and the eighth starts the next week at 1.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 6, 0, 1}));

    // Skipping 9 May: the calendar on the 10th shows no marks and pays day 1's gold.
    today({2026, 5, 10});
    // Read now because gold was paid twice already, on days 1 and 8.
    int gold = settings().getInt("Meney");
    QianDaoLayer* layer = startBattle();
    ASSERT_NE(layer, nullptr);
    // The count was 1 after day 8. Opening the calendar two days later resets it; without that,
    // one mark would show and the touch would pay gun 1 instead of gold.
    EXPECT_EQ(visibleMarks(layer), 0);
    EXPECT_EQ(todayCard(layer), 0);
    tap(kButton);
    ticks(12);
    EXPECT_EQ(settings().getInt("lianqian"), 1);
    EXPECT_EQ(settings().getInt("Meney"), gold + 5000);
}

}  // namespace
