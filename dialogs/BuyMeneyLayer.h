// The gold shop over the battle (z-order 8, opened with "BuyMeney"): two buy buttons that add
// 500 (tag 0) or 1500 gold (tag 1) for nothing, and a close button (tag 2). Either way the shop
// answers "jixu" and the battle resumes with the level time it had when the shop opened.
#pragma once

#include "widgets/DialogLayer.h"

class BuyMeneyLayer : public DialogLayer {
public:
    static engine::Ptr<BuyMeneyLayer> create();  // The shop, or nullptr
    const char* typeName() const override { return "BuyMeneyLayer"; }
    bool init() override;

    void InitUI();  // Pictures and buttons, then the touch listener, then the advertisement

protected:
    void OnButton(int tag) override;  // 0 +500, 1 +1500, 2 close
};
