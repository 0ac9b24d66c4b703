// The battle's heads-up display layer: tappable pictures in a tagged list, the turning frame of
// the chosen gun, the player's level and the experience bar.
#pragma once

#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Labels.h"
#include "engine/ui/ProgressTimer.h"

class GameUI : public engine::Layer {
public:
    static engine::Ptr<GameUI> create();  // The display, or nullptr
    const char* typeName() const override { return "GameUI"; }
    bool init() override;
    void InitUI();                        // Build the display
    void SetGunFG(int index);             // Mark a gun slot
    void SetDengJI(int level);            // Show the player's level ("01", "12", ...)
    void SetJingYan(float percent);       // Fill the experience bar
    void ShowGiftReady(bool ready);       // The chest glows while its gift can be taken
    const std::vector<engine::Ptr<engine::Sprite>>& getBtnList() const { return btnList; }

    std::vector<engine::Ptr<engine::Sprite>> btnList;
    engine::Ptr<engine::Sprite> gunFrame;
    int selectedGun = 0;
    engine::Ptr<engine::ProgressTimer> expBar;
    engine::Ptr<engine::CharMapLabel> levelLabel;
    engine::Ptr<engine::Sprite> giftGlow;  // behind the chest, shown while the gift is ready
};
