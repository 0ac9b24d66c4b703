#include "battle/GameLayer.h"
#include "dialogs/BuyMeneyLayer.h"
#include "dialogs/LiBao.h"

// The gold shop and the gift pack: each pauses the battle under it at z-order 8 until it
// answers "jixu".
namespace {
constexpr int kShopZ = 8;
}

void GameLayer::OpenGoldShop() { OpenDialog(GameMode::BuyMeney, BuyMeneyLayer::create(), kShopZ); }

void GameLayer::OpenGiftPack() { OpenDialog(GameMode::ChaoZhiLibao, LiBao::create(), kShopZ); }
