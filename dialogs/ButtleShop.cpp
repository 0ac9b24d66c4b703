#include "dialogs/ButtleShop.h"

#include <string>

#include "app/model/Progress.h"
#include "dialogs/BattleAnswers.h"

using namespace engine;

namespace {
constexpr int kTagClose = 5;
constexpr int kGuns = progress::kAmmoGuns;  // buy button tag = gun - 1
constexpr int kRoundsPerBuy = 150;
constexpr float kOfferDX = 30, kOfferDY = 49.4f;  // from a buy button to its tile's "x150"
}  // namespace

Ptr<ButtleShop> ButtleShop::create() { return createNode<ButtleShop>(); }

bool ButtleShop::init() {
    if (!DialogLayer::init()) return false;
    InitUI();
    InitTouchInfo();
    return true;
}

void ButtleShop::InitUI() {
    AddShopFrame(kTagClose);
    AddPicture("zidanshop.png", 454.4f, 448);
    AddPicture("zidan.png", 454.4f, 256);
    AddButton("BtnBuy.png", 284, 265.6f, 0);
    AddButton("BtnBuy.png", 454.4f, 265.6f, 1);
    AddButton("BtnBuy.png", 624.8f, 265.6f, 2);
    AddButton("BtnBuy.png", 340.8f, 92.8f, 3);
    AddButton("BtnBuy.png", 568, 92.8f, 4);
    MarkUnlimitedGuns();

    btnList.bindKey(Command::Back, kTagClose);
    ShowAdvert();
}

// A gun whose ammunition is unlimited needs none: its tile says it is owned, over its buy button
// (which stays, and does nothing when touched) and over the tile's "x150".
void ButtleShop::MarkUnlimitedGuns() {
    for (int tag = 0; tag < kGuns; ++tag) {
        Node* button = btnList.find(tag);
        if (!button || CanPress(tag)) continue;
        Vec2 at = button->getPosition();
        AddPicture("AmmoOwned.png", at.x, at.y);
        AddPicture("AmmoUnlimited.png", at.x + kOfferDX, at.y + kOfferDY);
    }
}

bool ButtleShop::CanPress(int tag) {
    if (tag < 0 || tag >= kGuns) return true;  // the close button always presses
    // The saved key decides, as the battle re-reads it every frame.
    return progress::ammo(tag + 1).get() != SavedInt::kUnlimited;
}


void ButtleShop::OnButton(int tag) {
    if (tag >= 0 && tag < kGuns) {
        BattleUnder(*this).Give(Goods::Ammunition(tag + 1, kRoundsPerBuy));
    } else if (tag != kTagClose) {
        return;
    }
    BattleUnder(*this).Continue();
    Close();
}
