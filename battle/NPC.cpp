#include "battle/NPC.h"

#include <cstdio>

#include "app/model/GameTables.h"
#include "app/model/danli.h"
#include "engine/actions/Action.h"

using namespace engine;

namespace {

// Ids are handed out once per process and never come back, even after a monster is destroyed
// and another is allocated at the same address.
uint64_t gLastNpcId = 0;

std::vector<Ptr<SpriteFrame>> framesOf(const char* pattern) {
    std::vector<Ptr<SpriteFrame>> list;
    char name[64];
    for (int n = 1; n <= kMonsterFrames; ++n) {
        std::snprintf(name, sizeof name, pattern, n);
        if (auto frame = frames::getSpriteFrameByName(name)) list.push_back(frame);
    }
    return list;
}

}  // namespace

NPC::NPC() : npcId(++gLastNpcId) {}

Ptr<NPC> NPC::CreateNPC(int fromLeft, int kind) { return createNode<NPC>(fromLeft, kind); }

bool NPC::init(int left, int kind) {
    if (kind < 0 || kind >= kMonsterKinds) return false;
    const MonsterKind& k = monsterKinds()[static_cast<size_t>(kind)];
    npcState = 0;
    fromLeft = left;
    npcKind = kind;
    goldValue = k.gold;
    catchOdds = k.odds;
    expValue = k.experience;

    char first[64];
    std::snprintf(first, sizeof first, k.walkPattern, 1);
    initWithSpriteFrameName(first);
    walkFrames = framesOf(k.walkPattern);
    captureFrames = framesOf(k.capturePattern);
    runAction(RepeatForever::create(Animate::create(Animation::create(walkFrames, kFrameSeconds))));

    setAnchorPoint({0.5f, 0.0f});  // the position is the monster's feet
    if (fromLeft == 1) {
        walkStep = -1;
        setScaleX(-1);  // the pictures face left; mirror the ones walking right
    } else {
        walkStep = 1;
        setScaleX(1);
    }
    return true;
}

void NPC::Move() {
    if (npcState != 0) return;  // a captured monster stands still
    float x = getPositionX() - static_cast<float>(walkStep * danli::getInter()->npcSpeedFactor);
    setPositionX(x);
    float w = getContentSize().width;
    if (fromLeft == 1 ? x > kFieldWidth + w : x < -w) npcState = 2;
}

void NPC::HitTest() {
    runAction(Sequence::create({TintTo::create(0.1f, 255, 0, 0), TintTo::create(0.1f, 255, 255, 255)}));
}

void NPC::DeleOver() {
    stopAllActions();
    npcState = 1;
    // The node owns the action, so the call-back never outlives the monster.
    runAction(Sequence::create({Animate::create(Animation::create(captureFrames, kFrameSeconds)),
                                CallFunc::create([this] { npcState = 2; })}));
}

// 30 % of the width and 40 % of the height, starting a little left of the centre of the
// bounding box, so the box leans to the right of the centre (also for a mirrored monster).
Rect NPC::HitBox() const {
    Size s = getContentSize();
    Rect box = getBoundingBox();
    float mx = box.minX() + box.size.width / 2, my = box.minY() + box.size.height / 2;
    return {mx - 0.1f * s.width, my - 0.2f * s.height, 0.3f * s.width, 0.4f * s.height};
}
