// The skill shop over the battle (z-order 8): three buy buttons (tag 0: two charges of the
// giant, skill 3; tag 1: three charges of the scatter shot, skill 2; tag 2: two charges of the
// pierce, skill 1) and a close button (tag 3). Every button answers "jixu".
#pragma once

#include "widgets/DialogLayer.h"

class BuySkill : public DialogLayer {
public:
    static engine::Ptr<BuySkill> create();  // The shop, or nullptr
    const char* typeName() const override { return "BuySkill"; }
    bool init() override;

    void InitUI();  // Pictures and buttons, then the advertisement

protected:
    void OnButton(int tag) override;  // 0..2 buy, 3 close
};
