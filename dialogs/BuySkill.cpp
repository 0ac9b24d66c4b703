#include "dialogs/BuySkill.h"

#include <iterator>
#include <string>

#include "dialogs/BattleAnswers.h"
#include "engine/base/DesignSize.h"

using namespace engine;

namespace {
constexpr int kTagClose = 3;

struct Offer {
    int skill;    // 1 pierce, 2 scatter, 3 giant
    int charges;
};
// By buy button tag, left to right.
constexpr Offer kOffers[] = {{3, 2}, {2, 3}, {1, 2}};
}  // namespace

Ptr<BuySkill> BuySkill::create() { return createNode<BuySkill>(); }

bool BuySkill::init() {
    if (!DialogLayer::init()) return false;
    InitUI();
    InitTouchInfo();
    return true;
}

void BuySkill::InitUI() {
    ScaleIn();
    KeepStill(*AddPicture("Pausedi.png", kDesignWidth / 4.0f, kDesignCentreY));  // the dim, in two halves
    KeepStill(*AddPicture("Pausedi.png", kDesignWidth * 3 / 4.0f, kDesignCentreY));
    // the shops' decoration: the nets hanging from the top edge (the close button stands where
    // the other shops hang their spider)
    KeepStill(*AddPicture("wang.png", kDesignCentreX, kDesignHeight, Vec2{0.5f, 1}));
    KeepStill(*AddPicture("wang2.png", 0, kDesignHeight, Vec2{0, 1}));
    AddPicture("GoldBg.png", kDesignCentreX, kDesignCentreY);
    AddPicture("SkillBT.png", kDesignCentreX, 499.2f);
    AddPicture("SkillItem0.png", 397.6f, 288);
    AddPicture("SkillItem1.png", kDesignCentreX, 291.2f);
    AddPicture("SkillItem2.png", 738.4f, 288);
    AddButton("BtnBuy.png", 374.88f, 140.8f, 0);
    AddButton("BtnBuy.png", kDesignCentreX, 140.8f, 1);
    AddButton("BtnBuy.png", 761.12f, 140.8f, 2);
    AddButton("BtnClose.png", 840.64f, 454.4f, kTagClose);

    btnList.bindKey(Command::Back, kTagClose);
    ShowAdvert();
}


void BuySkill::OnButton(int tag) {
    if (tag >= 0 && tag < static_cast<int>(std::size(kOffers))) {
        const Offer& offer = kOffers[tag];
        BattleUnder(*this).Give(Goods::SkillCharges(offer.skill, offer.charges));
    } else if (tag != kTagClose) {
        return;
    }
    BattleUnder(*this).Continue();
    Close();
}
