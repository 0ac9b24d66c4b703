// Opening the pause dialog and the ammunition and skill shops over the paused battle. Each
// follows the pausing order of OpenDialog: mode word, saved time left, GamePause, the dialog.
#include "battle/GameLayer.h"
#include "dialogs/BuySkill.h"
#include "dialogs/ButtleShop.h"
#include "dialogs/PauseLayer.h"

namespace {
constexpr int kPauseZ = 6;
constexpr int kShopZ = 8;
}  // namespace

void GameLayer::OpenPause() { OpenDialog(GameMode::pause, PauseLayer::create(), kPauseZ); }

void GameLayer::OpenAmmoShop() { OpenDialog(GameMode::BuyButtle, ButtleShop::create(), kShopZ); }

void GameLayer::OpenSkillShop() { OpenDialog(GameMode::buyskill, BuySkill::create(), kShopZ); }
