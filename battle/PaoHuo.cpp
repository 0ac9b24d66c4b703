#include "battle/PaoHuo.h"

#include <string>

#include "engine/actions/Action.h"

using namespace engine;

Ptr<PaoHuo> PaoHuo::create() { return createNode<PaoHuo>(); }

bool PaoHuo::init() {
    initWithFile("paohuo1.png");
    finished = false;
    fireFrames.clear();
    for (int i = 1; i <= 5; ++i)
        fireFrames.push_back(SpriteFrame::create("paohuo" + std::to_string(i) + ".png", Rect(0, 0, 50, 51)));
    auto animation = Animation::create(fireFrames, 0.1f);
    // The node owns the action, so the call-back never outlives it.
    runAction(Sequence::create({Animate::create(animation), CallFunc::create([this] { finished = true; })}));
    return true;
}
