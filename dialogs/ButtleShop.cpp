#include "dialogs/ButtleShop.h"

#include <string>

#include "app/Amounts.h"
#include "battle/GameLayer.h"
#include "engine/store/SettingsStore.h"

using namespace engine;

namespace {
constexpr int kTagClose = 5;
constexpr int kGuns = 5;  // guns 1..5 use ammunition; buy button tag = gun - 1
constexpr int kRoundsPerBuy = 150;
constexpr int kUnlimited = -1;
constexpr float kOfferDX = 30, kOfferDY = 49.4f;  // from a buy button to its tile's "x150"

std::string ammoKey(int gun) { return "gunButtle" + std::to_string(gun); }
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

    ShowAdvert();
}

// A gun whose ammunition is unlimited needs none: its tile says it is owned, over its buy button
// (which stays, and does nothing when touched) and over the tile's "x150".
void ButtleShop::MarkUnlimitedGuns() {
    for (const auto& button : btnList) {
        const int tag = button->getTag();
        if (tag < 0 || tag >= kGuns || CanPress(tag)) continue;
        Vec2 at = button->getPosition();
        AddPicture("AmmoOwned.png", at.x, at.y);
        AddPicture("AmmoUnlimited.png", at.x + kOfferDX, at.y + kOfferDY);
    }
}

void ButtleShop::AddButtle(GameLayer& battle, int gun, int amount) {
    if (gun < 1 || gun > kGuns) return;
    auto slot = static_cast<size_t>(gun - 1);
    if (battle.ammo[slot] == kUnlimited) return;
    battle.ammo[slot] = addAmount(battle.ammo[slot], amount);
    settings().setInt(ammoKey(gun), battle.ammo[slot]);
    if (slot < battle.ammoLabels.size()) battle.ammoLabels[slot]->setString(std::to_string(battle.ammo[slot]));
}

bool ButtleShop::CanPress(int tag) {
    if (tag < 0 || tag >= kGuns) return true;  // the close button always presses
    // The saved key decides, as the battle re-reads it every frame.
    return settings().getInt(ammoKey(tag + 1)) != kUnlimited;
}

int ButtleShop::KeyButton(Command command) const { return command == Command::Back ? kTagClose : -1; }

void ButtleShop::OnButton(int tag) {
    if (tag >= 0 && tag < kGuns) {
        if (auto* battle = dynamic_cast<GameLayer*>(getParent())) AddButtle(*battle, tag + 1, kRoundsPerBuy);
    } else if (tag != kTagClose) {
        return;
    }
    AnswerBattle("jixu");
}
