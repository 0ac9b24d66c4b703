// The ammunition shop over the battle (z-order 8): five buy buttons, each giving 150 rounds to
// one of guns 1 to 5 (tags 0 to 4), and a close button (tag 5). The buy button of a gun whose
// saved ammunition is unlimited (-1) does not press, and its tile says the gun is owned. Every
// button answers "jixu".
#pragma once

#include "widgets/DialogLayer.h"

class ButtleShop : public DialogLayer {
public:
    static engine::Ptr<ButtleShop> create();  // The shop, or nullptr
    const char* typeName() const override { return "ButtleShop"; }
    bool init() override;

    void InitUI();  // Pictures and buttons, then the advertisement
    void MarkUnlimitedGuns();  // "Owned" over the tile of every gun with unlimited ammunition

protected:
    bool CanPress(int tag) override;  // false for the buy button of an unlimited gun
    void OnButton(int tag) override;  // 0..4 buy for gun tag + 1, 5 close
};
