#include "battle/AddNum.h"

#include <string>

using namespace engine;

Ptr<AddNum> AddNum::CreateAddNum(int amount) { return createNode<AddNum>(amount); }

bool AddNum::init(int amount) {
    numLabel = CharMapLabel::create(std::to_string(amount), "shuziziti.png", 36, 54, '0');
    numLabel->setScale(0.5f);
    numLabel->setPosition(70, 70);
    addChild(numLabel);
    numFinished = false;
    riseFrames = 0;
    return true;
}

void AddNum::Move() {
    ++riseFrames;
    numLabel->setPositionY(numLabel->getPositionY() + kRisePerFrame);
    if (riseFrames == kRiseFrames) numFinished = true;
}
