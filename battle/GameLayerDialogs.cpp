// The dialogs over the battle: opening each over the paused battle, and what they grant. Each
// opener follows the pausing order of OpenDialog: mode word, saved time left, GamePause, the
// dialog. Goods are added to the saved progress and shown at once; the battle's own copy follows.
#include <string>

#include "app/model/Navigation.h"
#include "app/model/Progress.h"
#include "battle/GameLayer.h"
#include "dialogs/ButtleShop.h"
#include "dialogs/BuyMeneyLayer.h"
#include "dialogs/BuySkill.h"
#include "dialogs/LiBao.h"
#include "dialogs/PauseLayer.h"

namespace {
constexpr int kPauseZ = 6;
constexpr int kShopZ = 8;
}  // namespace

void GameLayer::OpenPause() { OpenDialog(GameMode::pause, PauseLayer::create(), kPauseZ); }

void GameLayer::OpenAmmoShop() { OpenDialog(GameMode::BuyButtle, ButtleShop::create(), kShopZ); }

void GameLayer::OpenSkillShop() { OpenDialog(GameMode::buyskill, BuySkill::create(), kShopZ); }

void GameLayer::OpenGoldShop() { OpenDialog(GameMode::BuyMeney, BuyMeneyLayer::create(), kShopZ); }

void GameLayer::OpenGiftPack() { OpenDialog(GameMode::ChaoZhiLibao, LiBao::create(), kShopZ); }

void GameLayer::AddGold(int amount) {
    gold = progress::gold.add(amount);
    if (goldLabel) goldLabel->setString(std::to_string(gold));
}

void GameLayer::AddAmmo(int gun, int amount) {
    if (gun < 1 || gun > progress::kAmmoGuns) return;
    auto slot = static_cast<size_t>(gun - 1);
    if (ammo[slot] == SavedInt::kUnlimited) return;  // a permanent gun is left exactly as it is
    ammo[slot] = progress::ammo(gun).add(amount);
    ShowAmmo(slot);
}

void GameLayer::AddSkillCharges(int skill, int amount) {
    if (skill < 1 || skill > progress::kSkills) return;
    auto slot = static_cast<size_t>(skill - 1);
    skillCount[slot] = progress::skillCharges(skill).add(amount);
    if (slot < skillCountLabels.size()) skillCountLabels[slot]->setString(std::to_string(skillCount[slot]));
}

void GameLayer::Give(const Goods& goods) {
    switch (goods.kind) {
    case Goods::Kind::Gold: AddGold(goods.amount); break;
    case Goods::Kind::Ammunition: AddAmmo(goods.which, goods.amount); break;
    case Goods::Kind::SkillCharges: AddSkillCharges(goods.which, goods.amount); break;
    }
}

// ----------------------------------------------------------------------------------------------
// The dialogs' answers

void GameLayer::Continue() { GameStat = GameMode::jixu; }

void GameLayer::Leave() { GameStat = GameMode::backChooseMap; }

// The frame stops first: the old battle would otherwise run the rest of this tick and read the
// mode word that the new battle has just written, ending that new battle's level before it begins.
void GameLayer::Restart() {
    unscheduleUpdate();
    navigation::ToBattleAgain();
}

void GameLayer::ExitToMap() {
    unscheduleUpdate();
    navigation::ToLevelMap();
}

Earnings GameLayer::Earned() const { return {goldEarned, catches}; }
