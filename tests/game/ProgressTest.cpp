// The typed progress model: each saved value under its one key, adding that saturates, a
// permanent gun that adding leaves alone, and the first run's values in their order.
#include <climits>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/model/GameTables.h"
#include "app/model/Progress.h"
#include "engine/store/SettingsStore.h"

using namespace engine;

TEST_F(GameTest, AddingToASavedValueSavesTheSumAndStopsAtTheEndsOfInt) {
    struct Case {
        const char* name;
        const SavedInt& value;
        int held, amount, want;
    };
    const Case cases[] = {
        {"gold", progress::gold, 1000, 500, 1500},
        {"gold near the top", progress::gold, INT_MAX - 10, 5000, INT_MAX},
        {"a shot's cost", progress::gold, 30, -30, 0},
        {"rounds of a gun", progress::ammo(3), 0, 150, 150},
        {"rounds of a permanent gun", progress::ammo(3), SavedInt::kUnlimited, 150, SavedInt::kUnlimited},
        {"the shot of a permanent gun", progress::ammo(5), SavedInt::kUnlimited, -1, SavedInt::kUnlimited},
        {"the last round", progress::ammo(1), 1, -1, 0},
        {"skill charges near the top", progress::skillCharges(2), INT_MAX - 1, 3, INT_MAX},
    };
    for (const Case& c : cases) {
        settings().setInt(c.value.key(), c.held);
        EXPECT_EQ(c.value.add(c.amount), c.want) << c.name;
        EXPECT_EQ(settings().getInt(c.value.key()), c.want) << c.name;
    }
}

TEST_F(GameTest, EachFamilyNamesItsKeysAndNothingOutsideThem) {
    EXPECT_STREQ(progress::ammo(1).key(), "gunButtle1");
    EXPECT_STREQ(progress::ammo(5).key(), "gunButtle5");
    EXPECT_STREQ(progress::skillCharges(3).key(), "skill3num");
    EXPECT_STREQ(progress::stars(0).key(), "Level0");
    EXPECT_STREQ(progress::stars(7).key(), "Level7");
    EXPECT_STREQ(progress::taskCount(2).key(), "RenWu2");
    // A gun, a skill, a level or a task that does not exist reads 0 and writes nothing.
    for (const SavedInt* none : {&progress::ammo(0), &progress::ammo(6), &progress::skillCharges(4),
                                 &progress::stars(-1), &progress::stars(kLevels), &progress::taskCount(0)}) {
        EXPECT_EQ(none->key(), nullptr);
        none->set(7);
        EXPECT_EQ(none->add(3), 0);
        EXPECT_EQ(none->get(), 0);
    }
    EXPECT_EQ(settings().getInt("gunButtle0"), 0);
    EXPECT_EQ(settings().getInt("Level" + std::to_string(kLevels)), 0);
}

TEST_F(GameTest, TheFirstRunWritesEveryKeyInItsOrderAndTheStartTimeForTheLastReward) {
    std::vector<std::string> keys;
    for (const SavedInt* value : progress::firstRunOrder()) keys.push_back(value->key());
    const std::vector<std::string> expected = {
        "first", "Meney", "LQTime", "gunButtle1", "gunButtle2", "gunButtle3", "gunButtle4", "gunButtle5",
        "Level", "jingyan", "qianyear", "qianmonth", "qianday", "qiantime", "lianqian", "skill1num",
        "skill2num", "skill3num", "ismusic", "MaxLevel", "Level0", "Level1", "Level2", "Level3",
        "Level4", "Level5", "Level6", "Level7", "RenWu1", "RenWu2", "RenWu3"};
    EXPECT_EQ(keys, expected);

    progress::WriteFirstRun(1767225600);
    EXPECT_EQ(progress::first.get(), 1);
    EXPECT_EQ(progress::gold.get(), 1000);
    EXPECT_EQ(progress::giftTime.get(), 0);
    EXPECT_EQ(progress::ammo(4).get(), 150);
    EXPECT_EQ(progress::playerLevel.get(), 1);
    EXPECT_EQ(progress::rewardTime.get(), 1767225600);
    EXPECT_EQ(progress::skillCharges(1).get(), 2);
    EXPECT_EQ(progress::soundOn.get(), 1);
    progress::WriteFirstRun(4102444800LL);  // past 2038 the time key holds its last second
    EXPECT_EQ(progress::rewardTime.get(), INT_MAX);
}
