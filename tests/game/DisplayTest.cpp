// The heads-up display: the tappable pictures in hit-test order with their tags, the turning
// frame of the chosen gun, the level number and the experience bar.
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/model/danli.h"
#include "battle/GameLayer.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"
#include "hud/GameUI.h"
#include "screens/StartLayer.h"

using namespace engine;

// Checks the display first by itself and then as a battle fills it from the saved settings. The
// same pictures are looked at in two ways: btnList gives the order in which touches are tested,
// with a tag on each entry, while the child list gives the order of drawing. Level text and gun
// frame are changed through the display's setters, and the frame's turning needs a running scene
// and ticks. The last test writes settings and the shared sound switch, so it puts them back when
// done.
TEST_F(GameTest, TappablePicturesAreListedInHitTestOrderWithTheirTags) {
    auto ui = GameUI::create();
    ASSERT_TRUE(ui);
    struct Entry {
        int tag;
        const char* picture;
        Vec2 at;
    } expected[] = {
        {0, "addGold.png", {249.92f, 38.4f}},
        {1, "Game_UI_Btn_Pause.png", {1079.2f, 595.2f}},
        {8, "Game_UI_Btn_Double.png", {414.64f, 38.4f}},
        {2, "Game_UI_Box_Weapon_Unselect.png", {681.6f, 44.8f}},
        {3, "Game_UI_Box_Weapon_Unselect.png", {761.6f, 44.8f}},
        {4, "Game_UI_Box_Weapon_Unselect.png", {841.6f, 44.8f}},
        {5, "Game_UI_Box_Weapon_Unselect.png", {921.6f, 44.8f}},
        {6, "Game_UI_Box_Weapon_Unselect.png", {1001.6f, 44.8f}},
        {7, "Game_UI_Box_Weapon_Unselect.png", {1081.6f, 44.8f}},
        {9, "Game_UI_Btn_TakeGold.png", {56.8f, 384}},
        {10, "zidanbag.png", {1079.2f, 268.8f}},
        {11, "giftbag.png", {1079.2f, 416}},
        {12, "skillDi.png", {886.08f, 140.8f}},
        {13, "skillDi.png", {976.96f, 140.8f}},
        {14, "skillDi.png", {1067.84f, 140.8f}},
        {15, "BtnBuySkill.png", {56.8f, 268.8f}},
    };
    const auto& list = ui->btnList;
    ASSERT_EQ(list.size(), std::size(expected));
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        // Tag and list index are different things: index 2 carries tag 8, and indexes 3 to 8 carry
        // tags 2 to 7. Code that looks up a button by its tag must not use the tag as an index.
        EXPECT_EQ(list[i]->getTag(), expected[i].tag);
        EXPECT_EQ(list.sprite(i)->pictureName(), expected[i].picture);
        EXPECT_FLOAT_EQ(list[i]->getPositionX(), expected[i].at.x);
        EXPECT_FLOAT_EQ(list[i]->getPositionY(), expected[i].at.y);
        EXPECT_EQ(list[i]->getParent(), ui.get());
    }
    // Each skill button carries its own picture centred on its base, and the badge its charge
    // count stands on, where the battle puts that count: (1136 x (0.8 + 0.08 i), 102.4).
    const char* skills[] = {"CCSkill.png", "SDSkill.png", "JRSkill.png"};
    for (size_t s = 0; s < 3; ++s) {
        // From index 9 on, index and tag agree again, so 12 + s reaches the skill buttons with
        // tags 12 to 14.
        const auto& base = list[12 + s];
        ASSERT_EQ(base->getChildren().size(), 2u);
        auto* icon = dynamic_cast<Sprite*>(base->getChildren()[0].get());
        auto* badge = dynamic_cast<Sprite*>(base->getChildren()[1].get());
        ASSERT_TRUE(icon && badge);
        EXPECT_EQ(icon->pictureName(), skills[s]);
        // Converting the anchor point gives the spot where the icon really stands, whatever the
        // size of its base. It can be compared with the base's own position because the display
        // has not been moved from the origin.
        EXPECT_EQ(icon->convertToWorldSpace(icon->getAnchorPointInPoints()), base->getPosition());
        EXPECT_EQ(badge->pictureName(), "skillBadge.png");
        Vec2 at = badge->convertToWorldSpace(badge->getAnchorPointInPoints());
        // For s = 1 this is 1136 x 0.88 = 999.68, which is 22.72 to the right of the base at
        // 976.96. The badge is a child of the base, so its own position would not show this.
        EXPECT_NEAR(at.x, 1136.0 * (0.8 + 0.08 * static_cast<double>(s)), 1e-3);
        EXPECT_NEAR(at.y, 102.4, 1e-3);
    }
}

TEST_F(GameTest, DisplayDrawsItsPicturesInBuildOrderSoLaterOnesCoverEarlierOnes) {
    auto ui = GameUI::create();
    ASSERT_TRUE(ui);
    std::vector<std::string> drawn;
    for (const auto& child : ui->getChildren()) {
        // With equal z orders, the order of the children alone decides what covers what.
        EXPECT_EQ(child->getLocalZOrder(), 0);
        // Children that are not sprites have no picture name to compare, so the bar and the number
        // label go in under their type names.
        if (auto* sprite = dynamic_cast<Sprite*>(child.get())) drawn.push_back(sprite->pictureName());
        else drawn.push_back(child->typeName());
    }
    const std::vector<std::string> order = {
        "uidi.png", "TopBg.png", "Game_UI_Box_Gold.png", "addGold.png", "Game_UI_Btn_Pause.png",
        "Game_UI_Btn_Double.png", "Game_UI_Box_Weapon_Unselect.png", "Game_UI_Box_Weapon_Unselect.png",
        "Game_UI_Box_Weapon_Unselect.png", "Game_UI_Box_Weapon_Unselect.png", "Game_UI_Box_Weapon_Unselect.png",
        "Game_UI_Box_Weapon_Unselect.png", "littlegun1.png", "littlegun2.png", "littlegun3.png", "littlegun4.png",
        "littlegun5.png", "littlegun6.png", "Game_UI_Box_Weapon_Selected.png", "Game_UI_Box_WpnCost.png",
        "ui_gun_beishu.png", "Game_UI_Btn_TakeGold.png", "zidanbag.png", "giftbag.png", "Game_UI_Box_Level.png",
        "Game_UI_Box_Level22.png", "ProgressTimer", "LevelDi.png", "CharMapLabel", "skillDi.png", "skillDi.png",
        "skillDi.png", "BtnBuySkill.png", "lv.png"};
    EXPECT_EQ(drawn, order);
    EXPECT_EQ(ui->expBar->getSprite()->pictureName(), "Game_UI_Bar_Level.png");
    EXPECT_EQ(ui->expBar->getMidpoint(), Vec2(0, 0));
    EXPECT_EQ(ui->expBar->getBarChangeRate(), Vec2(1, 0));
    EXPECT_FLOAT_EQ(ui->expBar->getPercentage(), 0);
    // A fresh display shows a single "0"; the padding to two digits comes only with SetDengJI,
    // which turns 0 into "00".
    EXPECT_EQ(ui->levelLabel->getString(), "0");
    EXPECT_EQ(ui->levelLabel->getAnchorPoint(), Vec2(0, 0.5f));
}

TEST_F(GameTest, LevelNumberShowsAtLeastTwoDigits) {
    auto ui = GameUI::create();
    ASSERT_TRUE(ui);
    struct Case {
        int level;
        const char* text;
    } cases[] = {{0, "00"}, {1, "01"}, {9, "09"}, {10, "10"}, {12, "12"}, {99, "99"}, {100, "100"}, {1234, "1234"}};
    for (const Case& c : cases) {
        // Two digits are a minimum, not a limit: 9 becomes "09", but 100 and 1234 must come out
        // uncut.
        ui->SetDengJI(c.level);
        EXPECT_EQ(ui->levelLabel->getString(), c.text) << c.level;
    }
}

TEST_F(GameTest, ChosenGunFrameMovesToItsSlotAndKeepsTurning) {
    auto scene = Scene::create();
    director::runWithScene(scene);
    auto ui = GameUI::create();
    ASSERT_TRUE(ui);
    scene->addChild(ui);
    EXPECT_EQ(ui->selectedGun, 0);
    EXPECT_FLOAT_EQ(ui->gunFrame->getPositionX(), 681.6f);
    for (int i = 0; i < 15; ++i) director::tick();  // a quarter turn takes half a second
    // 15 ticks are a quarter of a second, half of the time for 90 degrees, hence 45.
    EXPECT_NEAR(ui->gunFrame->getRotation(), 45, 1e-3);
    ui->SetGunFG(5);
    EXPECT_EQ(ui->selectedGun, 5);
    // Slots lie 80 apart from 681.6, so slot 5 is at 681.6 + 400 = 1081.6 and slot 2 at 841.6.
    EXPECT_FLOAT_EQ(ui->gunFrame->getPositionX(), 1081.6f);
    EXPECT_FLOAT_EQ(ui->gunFrame->getPositionY(), 44.8f);
    for (int i = 0; i < 30; ++i) director::tick();
    // Another 30 ticks add 90 to the earlier 45. A frame that restarted its turn on changing slots
    // would stand at 90 here.
    EXPECT_NEAR(ui->gunFrame->getRotation(), 135, 1e-3);
    ui->SetGunFG(2);
    EXPECT_FLOAT_EQ(ui->gunFrame->getPositionX(), 841.6f);
}

TEST_F(GameTest, BattleStartShowsTheSavedLevelAndExperience) {
    StartLayer::CreateScene();
    danli::getInter()->musicOn = 0;
    struct Case {
        int level, experience;
        const char* text;
        float percent;
    } cases[] = {{1, 150, "01", 50}, {1, 0, "01", 0}, {10, 525, "10", 25}, {100, 0, "100", 0}};
    for (const Case& c : cases) {
        // Both values must be stored before the layer is created: no tick runs afterwards, so what
        // the display shows was read during creation.
        settings().setInt("Level", c.level);
        settings().setInt("jingyan", c.experience);
        auto layer = GameLayer::create();
        ASSERT_TRUE(layer);
        EXPECT_EQ(stateOf(layer).gameUI->levelLabel->getString(), c.text) << c.level;
        // The experience a full bar stands for depends on the level: 150 fills half at level 1, so
        // 300 is full, while 525 fills a quarter at level 10, so 2100 is full.
        EXPECT_FLOAT_EQ(stateOf(layer).gameUI->expBar->getPercentage(), c.percent) << c.level;
    }
    // TearDown restores the sound switch but writes no settings, so the level and experience would
    // otherwise stay at the last case's values.
    settings().setInt("Level", 1);
    settings().setInt("jingyan", 0);
    danli::getInter()->musicOn = 1;
}
