#include "dialogs/LiBao.h"

#include <string>

#include "app/model/Amounts.h"
#include "battle/GameLayer.h"
#include "dialogs/BuyMeneyLayer.h"
#include "engine/store/SettingsStore.h"

using namespace engine;

namespace {
constexpr int kTagClose = 0;
constexpr int kTagBuy = 1;
constexpr int kPackGold = 5000;
constexpr int kPackAmmo = 50;
constexpr int kGuns = 5;  // guns 1 to 5 use ammunition
}  // namespace

Ptr<LiBao> LiBao::create() { return createNode<LiBao>(); }

bool LiBao::init() {
    if (!DialogLayer::init()) return false;
    InitUI();
    InitTouchInfo();
    return true;
}

void LiBao::InitUI() {
    AddShopFrame(kTagClose);
    AddPicture("CZLBBT.png", 454.4f, 448);
    AddPicture("czlbnr.png", 454.4f, 256);
    AddButton("18btnbuy.png", 454.4f, 96, kTagBuy);

    ShowAdvert();
}

void LiBao::AddAmmo(GameLayer& battle, int gun, int amount) {
    if (gun < 1 || gun > kGuns) return;
    size_t slot = static_cast<size_t>(gun - 1);
    if (battle.ammo[slot] == -1) return;  // unlimited
    battle.ammo[slot] = addAmount(battle.ammo[slot], amount);
    settings().setInt("gunButtle" + std::to_string(gun), battle.ammo[slot]);
    if (slot < battle.ammoLabels.size() && battle.ammoLabels[slot])
        battle.ammoLabels[slot]->setString(std::to_string(battle.ammo[slot]));
}

int LiBao::KeyButton(Command command) const { return command == Command::Back ? kTagClose : -1; }

void LiBao::OnButton(int tag) {
    if (tag == kTagBuy) {
        if (auto* battle = dynamic_cast<GameLayer*>(getParent())) {
            BuyMeneyLayer::AddGold(*battle, kPackGold);
            for (int gun = 1; gun <= kGuns; ++gun) AddAmmo(*battle, gun, kPackAmmo);
        }
    } else if (tag != kTagClose) {
        return;
    }
    AnswerBattle(GameMode::jixu);
}
