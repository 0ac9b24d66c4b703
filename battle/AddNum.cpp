#include "battle/AddNum.h"

#include <algorithm>
#include <string>

#include "battle/PlusSign.h"

using namespace engine;

Ptr<AddNum> AddNum::CreateAddNum(int amount) { return createNode<AddNum>(amount); }

bool AddNum::init(int amount) {
    numLabel = CharMapLabel::create(std::to_string(amount), "shuziziti.png", 36, 54, '0');
    numLabel->setScale(0.5f);
    numLabel->setPosition(70, 70);
    AddPlusSign(*numLabel);
    addChild(numLabel);
    setDrawOrder(kDrawOrder);
    numFinished = false;
    riseFrames = 0;
    return true;
}

void AddNum::Move() {
    ++riseFrames;
    numLabel->setPositionY(numLabel->getPositionY() + kRisePerFrame);
    if (riseFrames == kRiseFrames) numFinished = true;
}

void AddNum::StandClearOf(const std::vector<Ptr<AddNum>>& rising) {
    // The vertical spans the other numbers' labels cover now, lowest first; this one takes the
    // lowest place where it meets none of them.
    std::vector<std::pair<float, float>> taken;
    for (const auto& other : rising) {
        if (other.get() == this || !other->numLabel) continue;
        Rect box = other->numLabel->getBoundingBox();
        float y = other->getPositionY();
        taken.emplace_back(box.minY() + y, box.maxY() + y);
    }
    std::sort(taken.begin(), taken.end());
    Rect own = numLabel->getBoundingBox();
    float lift = 0;
    for (const auto& [bottom, top] : taken) {
        if (own.maxY() + lift + kGap <= bottom || top + kGap <= own.minY() + lift) continue;
        lift = top + kGap - own.minY();
    }
    setPositionY(lift);
}
