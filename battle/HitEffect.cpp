#include "battle/HitEffect.h"

#include <string>

#include "engine/actions/Action.h"

using namespace engine;

Ptr<HitEffect> HitEffect::CreateHitEffect() { return createNode<HitEffect>(); }

bool HitEffect::init() {
    initWithSpriteFrameName("wd_bullet_effect_0.png");
    netFrames.clear();
    for (int i = 0; i <= 5; ++i) {
        if (auto frame = frames::getSpriteFrameByName("wd_bullet_effect_" + std::to_string(i) + ".png"))
            netFrames.push_back(frame);
    }
    netFinished = false;
    runAction(Sequence::create({Animate::create(Animation::create(netFrames, 0.1f)),
                                CallFunc::create([this] { netFinished = true; })}));
    return true;
}
