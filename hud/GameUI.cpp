#include "hud/GameUI.h"

#include <cstdio>
#include <string>

#include "app/model/Format.h"
#include "engine/actions/Action.h"
#include "engine/base/DesignSize.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Director.h"
#include "widgets/DigitLabel.h"

using namespace engine;

namespace {

// Centre of gun slot i, from 681.6 on the left in steps of 80.
float slotX(int i) { return static_cast<float>(80.0 * i + 681.6); }

// A skill's charge count stands at its button's lower right (the battle's label, 22.72 right of
// and 38.4 below the button's centre); its badge there is part of the button.
constexpr float kBadgeDX = 22.72f, kBadgeDY = -38.4f;
constexpr float kGlowSeconds = 0.7f;  // each half of the ready chest's pulse

}  // namespace

Ptr<GameUI> GameUI::create() { return createNode<GameUI>(); }

bool GameUI::init() {
    if (!Layer::init()) return false;
    InitUI();
    return true;
}

void GameUI::InitUI() {
    // Adds a picture at the default z-order; a tag of kInvalidTag leaves it out of btnList.
    auto add = [this](const std::string& picture, float x, float y, int tag = kInvalidTag) {
        auto sprite = Sprite::create(picture);
        sprite->setPosition(x, y);
        addChild(sprite);
        if (tag != kInvalidTag) {
            sprite->setTag(tag);
            btnList.add(sprite, tag);
        }
        return sprite;
    };
    // A skill button with its picture centred on the round base.
    auto addSkill = [&add](const char* picture, float x, int tag) {
        auto base = add("skillDi.png", x, 140.8f, tag);
        auto icon = Sprite::create(picture);
        Size size = base->getContentSize();
        icon->setPosition(size.width / 2, size.height / 2);
        base->addChild(icon);
        auto badge = Sprite::create("skillBadge.png");
        badge->setPosition(size.width / 2 + kBadgeDX, size.height / 2 + kBadgeDY);
        base->addChild(badge);
    };

    add("uidi.png", kDesignCentreX, kDesignCentreY);
    add("TopBg.png", kDesignCentreX, kDesignHeight)->setAnchorPoint({0.5f, 1});
    selectedGun = 0;
    goldBox = add("Game_UI_Box_Gold.png", 113.6f, 38.4f);
    add("addGold.png", 249.92f, 38.4f, kTagGoldShop);
    add("Game_UI_Btn_Pause.png", 1079.2f, 595.2f, kTagPause);
    add("Game_UI_Btn_Double.png", 414.64f, 38.4f, kTagBeiShu);
    for (int i = 0; i < 6; ++i) add("Game_UI_Box_Weapon_Unselect.png", slotX(i), 44.8f, kTagFirstGun + i);
    for (int i = 0; i < 6; ++i) add(formatInt("littlegun%d.png", i + 1), slotX(i), 44.8f);
    gunFrame = add("Game_UI_Box_Weapon_Selected.png", slotX(0), 44.8f);
    gunFrame->runAction(RepeatForever::create(RotateBy::create(0.5f, 90)));
    add("Game_UI_Box_WpnCost.png", kDesignCentreX, 0)->setAnchorPoint({0.5f, 0});
    add("ui_gun_beishu.png", kDesignCentreX, 25.6f);
    auto chest = add("Game_UI_Btn_TakeGold.png", 56.8f, 384, kTagGift);
    giftGlow = Sprite::create("TakeGoldGlow.png");
    Size chestSize = chest->getContentSize();
    giftGlow->setPosition(chestSize.width / 2, chestSize.height / 2);
    giftGlow->setVisible(false);
    chest->addChild(giftGlow, -1);
    giftGlow->runAction(RepeatForever::create(Sequence::create(
        {Spawn::create({ScaleTo::create(kGlowSeconds, 1.1f), FadeTo::create(kGlowSeconds, 255)}),
         Spawn::create({ScaleTo::create(kGlowSeconds, 0.92f), FadeTo::create(kGlowSeconds, 140)})})));
    add("zidanbag.png", 1079.2f, 268.8f, kTagAmmoShop);
    add("giftbag.png", 1079.2f, 416, kTagGiftPack);
    add("Game_UI_Box_Level.png", 181.76f, 576);
    add("Game_UI_Box_Level22.png", 181.76f, 576);

    expBar = ProgressTimer::create(Sprite::create("Game_UI_Bar_Level.png"));
    expBar->setMidpoint({0, 0});
    expBar->setBarChangeRate({1, 0});
    expBar->setPercentage(0);
    expBar->setPosition(181.76f, 576);
    addChild(expBar);

    add("LevelDi.png", 45.44f, 576);
    levelLabel = DigitLabel("0", digitFont("HeiNum.png"));
    levelLabel->setAnchorPoint({0, 0.5f});
    levelLabel->setScale(0.45f);
    levelLabel->setPosition(34.08f, 576);
    addChild(levelLabel);

    addSkill("CCSkill.png", 886.08f, kTagSkill1);
    addSkill("SDSkill.png", 976.96f, kTagSkill1 + 1);
    addSkill("JRSkill.png", 1067.84f, kTagSkill1 + 2);
    add("BtnBuySkill.png", 56.8f, 268.8f, kTagSkillShop);
    add("lv.png", 22.72f, 576);

    // The keys that stand for the buttons; Space (a shot at the pointer) and the controller's
    // shoulders (the gun beside the chosen one) are the battle's own.
    btnList.bindKey(Command::Back, kTagPause);
    btnList.bindKey(Command::Pause, kTagPause);
    for (int gun = 0; gun < 6; ++gun) btnList.bindKey(Control{Command::Gun, gun}, kTagFirstGun + gun);
    btnList.bindKey(Command::Bet, kTagBeiShu);
    for (int skill = 0; skill < 3; ++skill) btnList.bindKey(Control{Command::Skill, skill}, kTagSkill1 + skill);
    btnList.bindKey(Command::Gift, kTagGift);
}

void GameUI::SetGunFG(int index) {
    selectedGun = index;
    gunFrame->setPosition(slotX(index), 44.8f);
}

void GameUI::SetDengJI(int level) { levelLabel->setString(formatInt(level <= 9 ? "0%d" : "%d", level)); }

void GameUI::SetJingYan(float percent) { expBar->setPercentage(percent); }

void GameUI::ShowGiftReady(bool ready) { giftGlow->setVisible(ready); }

void GameUI::GoldArrived() {
    const int64_t start = director::frameCount();
    Size size = goldBox->getContentSize();
    // Up by 12 % in the first third, back with a small overshoot below 1, then still.
    goldBox->setDrawScale(
        [start] {
            const int64_t t = director::frameCount() - start;
            if (t < 0 || t >= kGoldPulseTicks) return 1.0f;
            const float k = static_cast<float>(t) / kGoldPulseTicks;
            return 1.0f + 0.12f * fmath::sin(3.14159265f * k * 1.25f) * (1.0f - k);
        },
        {size.width / 2, size.height / 2});
}
