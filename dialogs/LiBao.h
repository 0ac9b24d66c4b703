// The gift pack over the battle (z-order 8, opened with "ChaoZhiLibao"): a close button (tag 0)
// and a buy button (tag 1) that adds 5000 gold, then 50 rounds to each of guns 1 to 5 whose
// ammunition is limited. Either way the pack answers "jixu".
#pragma once

#include "widgets/DialogLayer.h"

class LiBao : public DialogLayer {
public:
    static engine::Ptr<LiBao> create();  // The gift pack, or nullptr
    const char* typeName() const override { return "LiBao"; }
    bool init() override;

    void InitUI();  // Pictures and buttons, then the advertisement

protected:
    void OnButton(int tag) override;  // 0 close, 1 take the pack
};
