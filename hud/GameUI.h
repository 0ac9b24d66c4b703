// The battle's heads-up display layer: its tappable pictures in one tagged Buttons list, the
// turning frame of the chosen gun, the player's level and the experience bar. It handles no
// touch itself: the battle tests the list and acts on the tag (GameLayer::ButtonAction); the
// keys that stand for the buttons are bound here, with the tags.
#pragma once

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Labels.h"
#include "engine/ui/ProgressTimer.h"
#include "widgets/Buttons.h"

// The smallest the display draws its digits (the 54-unit cells of "shuziziti.png" and its kin,
// each digit 93 % of its cell): the ammunition and skill counts and the gift's countdown stand
// 18 units tall at this scale, the one digit style of the display at one least size.
inline constexpr float kSmallDigitScale = 0.36f;

// The tags of the display's buttons: the contract with the battle that acts on them.
enum DisplayTag {
    kTagGoldShop = 0,   // "addGold.png"
    kTagPause = 1,      // "Game_UI_Btn_Pause.png"
    kTagFirstGun = 2,   // the six gun slots: tag 2 + gun
    kTagLastGun = 7,
    kTagBeiShu = 8,     // "Game_UI_Btn_Double.png": the bet
    kTagGift = 9,       // "Game_UI_Btn_TakeGold.png": the timed gift
    kTagAmmoShop = 10,  // "zidanbag.png"
    kTagGiftPack = 11,  // "giftbag.png"
    kTagSkill1 = 12,    // the three skills: tag 12 + skill
    kTagSkill3 = 14,
    kTagSkillShop = 15, // "BtnBuySkill.png"
};

class GameUI : public engine::Layer {
public:
    static engine::Ptr<GameUI> create();  // The display, or nullptr
    const char* typeName() const override { return "GameUI"; }
    bool init() override;
    void InitUI();                        // Build the display and bind its keys
    void SetGunFG(int index);             // Mark a gun slot
    void SetDengJI(int level);            // Show the player's level ("01", "12", ...)
    void SetJingYan(float percent);       // Fill the experience bar
    void ShowGiftReady(bool ready);       // The chest glows while its gift can be taken
    // Gold has reached the box (a coin, the level-up bonus): the box swells and settles back in
    // kGoldPulseTicks. Drawn only: the box's scale and its place in the list stay as they are.
    void GoldArrived();
    static constexpr int kGoldPulseTicks = 14;
    // The gold figure counts up to a new amount in this many ticks.
    static constexpr int kGoldCountTicks = 30;

    // Pressed with a click and no pulse, the action at once; the battle sets its onButton.
    Buttons btnList;
    engine::Ptr<engine::Sprite> gunFrame;
    int selectedGun = 0;
    engine::Ptr<engine::ProgressTimer> expBar;
    engine::Ptr<engine::CharMapLabel> levelLabel;
    engine::Ptr<engine::Sprite> goldBox;   // "Game_UI_Box_Gold.png"
    engine::Ptr<engine::Sprite> giftGlow;  // behind the chest, shown while the gift is ready
};
