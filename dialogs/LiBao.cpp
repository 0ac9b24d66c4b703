#include "dialogs/LiBao.h"

#include <string>

#include "app/model/Progress.h"
#include "dialogs/BattleAnswers.h"

using namespace engine;

namespace {
constexpr int kTagClose = 0;
constexpr int kTagBuy = 1;
constexpr int kPackGold = 5000;
constexpr int kPackAmmo = 50;
constexpr int kGuns = progress::kAmmoGuns;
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

    btnList.bindKey(Command::Back, kTagClose);
    ShowAdvert();
}


void LiBao::OnButton(int tag) {
    BattleAnswers& battle = BattleUnder(*this);
    if (tag == kTagBuy) {
        battle.Give(Goods::Gold(kPackGold));
        for (int gun = 1; gun <= kGuns; ++gun) battle.Give(Goods::Ammunition(gun, kPackAmmo));
    } else if (tag != kTagClose) {
        return;
    }
    battle.Continue();
    Close();
}
