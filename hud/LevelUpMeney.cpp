#include "hud/LevelUpMeney.h"

#include <cstdio>

#include "engine/actions/Action.h"
#include "widgets/DigitLabel.h"

using namespace engine;

Ptr<LevelUpMeney> LevelUpMeney::CreateMeney(int amount) { return createNode<LevelUpMeney>(amount); }

bool LevelUpMeney::init(int amount) {
    initWithFile("shengjiwz.png");
    setDrawOrder(kDrawOrder);
    char text[16];
    std::snprintf(text, sizeof text, "%d", amount);
    amountLabel = DigitLabel(text, digitFont("shuziziti.png"));
    amountLabel->setAnchorPoint({0, 0.5f});
    amountLabel->setPosition(120, 10);  // in the caption's own coordinates: right of the words
    amountLabel->setScale(0.4f);
    addChild(amountLabel);
    runAction(Sequence::create({DelayTime::create(kShowSeconds), CallFunc::create([this] { removeFromParent(); })}));
    return true;
}
