#include "dialogs/ShengJijiangli.h"

#include <string>

#include "app/model/UiSound.h"
#include "dialogs/BattleAnswers.h"
#include "engine/actions/Action.h"
#include "engine/base/DesignSize.h"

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
    ScaleIn();  // arrives and leaves as the other dialogs do, around its own growth and fade
    banner = AddPicture("Levelup.png", kDesignCentreX, kDesignCentreY);
    banner->setScale(kStartScale);
    banner->runAction(Sequence::create({Spawn::create({ScaleTo::create(kGrowSeconds, 1.0f), FadeIn::create(kGrowSeconds)}),
                                        FadeOut::create(kFadeSeconds), CallFunc::create([this] { Finish(); })}));
    uisound::Play(uisound::kLevelUp);
}

void ShengJijiangli::Finish() {
    BattleUnder(*this).LevelUpShown();
    Close();
}
