// The level-up banner over the battle (z-order 8): "Levelup.png" grows from half size for
// 0.5 s, fades out for 0.5 s, then hands over to the battle. It has no buttons; it swallows
// every touch while it plays. The battle keeps running under it (GameStat stays "Gameing").
//
// At its end: while the battle still runs, GameStat becomes "shengji" and the battle's next
// frame restores the clock and pays the level-up gold. When the battle has ended under the
// banner (the last task completed, or the time ran out) the banner pays the gold itself and
// leaves GameStat alone, so the battle stays stopped under its result dialog.
#pragma once

#include <algorithm>

#include "app/model/Amounts.h"
#include "dialogs/DialogLayer.h"

class ShengJijiangli : public DialogLayer {
public:
    static engine::Ptr<ShengJijiangli> create();  // The banner, or nullptr
    const char* typeName() const override { return "ShengJijiangli"; }
    bool init() override;

    void InitUI();  // The picture and its animation

    // The gold paid for reaching a player level: level x 15 + 100 (level 2 pays 130).
    static int Bonus(int level) { return scaledAmount(std::max(level, 0), 15, 100); }

    static constexpr float kGrowSeconds = 0.5f;
    static constexpr float kFadeSeconds = 0.5f;

    engine::Ptr<engine::Sprite> banner;

protected:
    void OnButton(int) override {}  // no buttons
    void Finish();                  // The animation's last step
};
