// The level-up banner over the battle (z-order 8): "Levelup.png" grows from half size for
// 0.5 s, fades out for 0.5 s, then tells the battle it has played (which restores the clock and
// pays the level-up gold). It has no buttons; it swallows every touch while it plays. The battle
// keeps running under it (GameStat stays "Gameing").
#pragma once

#include "widgets/DialogLayer.h"

class ShengJijiangli : public DialogLayer {
public:
    static engine::Ptr<ShengJijiangli> create();  // The banner, or nullptr
    const char* typeName() const override { return "ShengJijiangli"; }
    bool init() override;

    void InitUI();  // The picture and its animation

    static constexpr float kGrowSeconds = 0.5f;
    static constexpr float kFadeSeconds = 0.5f;

    engine::Ptr<engine::Sprite> banner;

protected:
    void OnButton(int) override {}  // no buttons
    void Finish();                  // The animation's last step
};
