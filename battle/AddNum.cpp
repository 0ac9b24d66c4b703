#include "battle/AddNum.h"

#include <algorithm>
#include <string>

#include "battle/PlusSign.h"
#include "hud/LevelUpMeney.h"
#include "widgets/DigitLabel.h"

using namespace engine;

Ptr<AddNum> AddNum::CreateAddNum(int amount) { return createNode<AddNum>(amount); }

bool AddNum::init(int amount) {
    numLabel = DigitLabel(std::to_string(amount), digitFont("shuziziti.png"));
    numLabel->setScale(kScale);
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

void AddNum::StandClearOf(const std::vector<Ptr<AddNum>>& rising, const Node* field) {
    // The boxes the other numbers cover now, each with its "+" in front.
    auto coverOf = [](const AddNum& number) {
        Rect box = number.numLabel->getBoundingBox();
        const float sign = kPlusSignReach * number.numLabel->getScaleX();
        return Rect{box.minX() - sign + number.getPositionX(), box.minY() + number.getPositionY(),
                    box.size.width + sign, box.size.height};
    };
    std::vector<Rect> taken;
    taken.reserve(rising.size());
    for (const auto& other : rising)
        if (other.get() != this && other->numLabel) taken.push_back(coverOf(*other));
    if (field) {
        for (const auto& child : field->getChildren()) {
            auto* notice = dynamic_cast<const LevelUpMeney*>(child.get());
            if (!notice) continue;
            Rect box = notice->getBoundingBox();  // the caption, and its amount to the right
            if (notice->amountLabel) {
                const Rect amount = notice->amountLabel->getBoundingBox();
                box.size.width = std::max(box.size.width, amount.maxX());
            }
            taken.push_back(box);
        }
    }
    const Rect own = coverOf(*this);
    // Places in reading order: along the row first, then the row above; the first one clear of
    // every other number wins.
    float row = 0;
    for (int attempt = 0; attempt < 64; ++attempt) {
        float x = 0;
        for (int column = 0; column < kPerRow; ++column) {
            const Rect at{own.minX() + x, own.minY() + row, own.size.width, own.size.height};
            const bool clear = std::none_of(taken.begin(), taken.end(), [&at](const Rect& r) {
                return at.minX() < r.maxX() + kGap && r.minX() < at.maxX() + kGap && at.minY() < r.maxY() + kGap &&
                       r.minY() < at.maxY() + kGap;
            });
            if (clear) {
                setPosition(x, row);
                return;
            }
            x += own.size.width + kGap;
        }
        row += own.size.height + kGap;
    }
    setPosition(0, row);
}
