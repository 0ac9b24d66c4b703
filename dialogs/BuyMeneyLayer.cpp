#include "dialogs/BuyMeneyLayer.h"

#include <string>

#include "dialogs/BattleAnswers.h"
#include "engine/base/DesignSize.h"

using namespace engine;

namespace {
constexpr int kTagSmall = 0;
constexpr int kTagLarge = 1;
constexpr int kTagClose = 2;
constexpr int kSmallGold = 500;
constexpr int kLargeGold = 1500;
}  // namespace

Ptr<BuyMeneyLayer> BuyMeneyLayer::create() { return createNode<BuyMeneyLayer>(); }

bool BuyMeneyLayer::init() {
    if (!DialogLayer::init()) return false;
    InitUI();  // registers the touch listener itself
    return true;
}

void BuyMeneyLayer::InitUI() {
    ScaleIn();
    AddBackdrop();
    KeepStill(*AddPicture("wang.png", kDesignCentreX, kDesignHeight, Vec2{0.5f, 1}));  // the nets hang from the top edge
    KeepStill(*AddPicture("wang2.png", 0, kDesignHeight, Vec2{0, 1}));
    AddPicture("GoldBg.png", 454.4f, kDesignCentreY);
    AddButton("BtnBuy.png", 318.08f, 128, kTagSmall);
    AddButton("BtnBuy.png", 568, 128, kTagLarge);
    AddButton("BtnClose.png", 738.4f, 448, kTagClose);
    btnList.bindKey(Command::Back, kTagClose);
    KeepStill(*AddPicture("xianshu.png", 908.8f, kDesignHeight, Vec2{0.5f, 1}));  // the spider on its thread
    KeepStill(*AddPicture("zhizhu.png", 869.04f, 352));
    AddPicture("Gold1.png", 318.08f, 275.2f);
    AddPicture("Gold2.png", 590.72f, 275.2f);
    AddPicture("coinshop.png", 454.4f, 448);

    InitTouchInfo();
    ShowAdvert();
}


void BuyMeneyLayer::OnButton(int tag) {
    if (tag == kTagSmall || tag == kTagLarge) {
        BattleUnder(*this).Give(Goods::Gold(tag == kTagSmall ? kSmallGold : kLargeGold));
    } else if (tag != kTagClose) {
        return;
    }
    BattleUnder(*this).Continue();
    Close();
}
