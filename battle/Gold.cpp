/*
 * Builds a coin that loops its pictures beside its amount and, after enough Move() calls, sends it
 * off as an action. The flight's end only sets arrived; paying and removal are not done here.
 */
#include "battle/Gold.h"

#include <string>

#include "battle/PlusSign.h"
#include "engine/actions/Action.h"
#include "widgets/DigitLabel.h"

using namespace engine;

Ptr<Gold> Gold::CreateGold(float x, float y, int amount) { return createNode<Gold>(x, y, amount); }

bool Gold::init(float x, float y, int value) {
    initWithSpriteFrameName("drop_gold_1.png");
    setDrawOrder(kDrawOrder);
    arrived = false;
    amount = value;
    coinFrames.clear();
    for (int i = 1; i <= 4; ++i) {
        // A picture that isn't found is skipped, which shortens the loop.
        if (auto frame = frames::getSpriteFrameByName("drop_gold_" + std::to_string(i) + ".png"))
            coinFrames.push_back(frame);
    }
    runAction(RepeatForever::create(Animate::create(Animation::create(coinFrames, 0.1f))));
    setPosition(x - 20, y);
    waitFrames = 0;

    amountLabel = DigitLabel(std::to_string(amount), digitFont("shuziziti.png"));
    amountLabel->setAnchorPoint({0, 0.5f});
    amountLabel->setScale(0.5f);
    Size s = getContentSize();
    // The sign reaches 27 * 0.5 = 13.5 left of this point, so it starts 6.5 right of the coin's
    // middle.
    amountLabel->setPosition(s.width / 2 + 20, s.height / 2);
    AddPlusSign(*amountLabel);
    addChild(amountLabel);
    return true;
}

void Gold::Move() {
    ++waitFrames;
    // Equality, since the count keeps rising: the flight starts once, on call 100.
    if (waitFrames != kRestFrames) return;
    amountLabel->setVisible(false);
    // The node owns the action, so the call-back never outlives the coin.
    runAction(Sequence::create({MoveTo::create(kFlightSeconds, {kBoxX, kBoxY}),
                                CallFunc::create([this] { arrived = true; })}));
}
