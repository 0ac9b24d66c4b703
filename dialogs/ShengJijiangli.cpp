#include "dialogs/ShengJijiangli.h"

#include <string>

#include "app/model/UiSound.h"
#include "battle/GameLayer.h"
#include "app/model/GameStat.h"
#include "engine/actions/Action.h"
#include "app/model/Progress.h"

using namespace engine;

namespace {
constexpr float kStartScale = 0.5f;
}

Ptr<ShengJijiangli> ShengJijiangli::create() { return createNode<ShengJijiangli>(); }

bool ShengJijiangli::init() {
    if (!DialogLayer::init()) return false;
    InitUI();
    InitTouchInfo();  // no buttons: every touch is claimed and does nothing
    return true;
}

void ShengJijiangli::InitUI() {
    banner = AddPicture("Levelup.png", 568, 320);
    banner->setScale(kStartScale);
    banner->runAction(Sequence::create({Spawn::create({ScaleTo::create(kGrowSeconds, 1.0f), FadeIn::create(kGrowSeconds)}),
                                        FadeOut::create(kFadeSeconds), CallFunc::create([this] { Finish(); })}));
    uisound::Play(uisound::kLevelUp);
}

void ShengJijiangli::Finish() {
    if (GameStat == GameMode::Gameing) {
        AnswerBattle(GameMode::shengji);
        return;
    }
    // The battle ended under the banner: answering "shengji" would start it again under the
    // result dialog. Pay the level's gold here instead and leave the mode word alone.
    auto* battle = dynamic_cast<GameLayer*>(getParent());
    int level = battle ? battle->playerLevel : progress::playerLevel.get();
    int gold = progress::gold.add(Bonus(level));
    if (battle) {
        battle->gold = gold;
        if (battle->goldLabel) battle->goldLabel->setString(std::to_string(gold));
    }
    Close();
}
