// Hits, nets, the capture steps, coins and rising gold numbers.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/model/Amounts.h"
#include "app/model/GameStat.h"
#include "app/model/Progress.h"
#include "app/model/UiSound.h"
#include "app/model/danli.h"
#include "battle/AddNum.h"
#include "battle/GameLayer.h"
#include "battle/Gold.h"
#include "battle/HitEffect.h"
#include "battle/MyButtle.h"
#include "battle/NPC.h"
#include "engine/audio/Audio.h"
#include "hud/GameUI.h"

using namespace engine;

namespace {

constexpr int kEffectZ = 4;  // nets, coins and numbers: above the bullets, under the display

template <class T>
void eraseAt(std::vector<Ptr<T>>& list, size_t i) {
    list[i]->removeFromParent();
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace

void GameLayer::Buttleupdate() {
    for (size_t i = bullets.size(); i-- > 0;) {
        bullets[i]->Move();
        if (bullets[i]->finished) eraseAt(bullets, i);
    }
    if (bullets.empty()) return;

    // Every bullet's box once a frame, and the bullets ordered by the left edge of their box, so
    // that a monster looks only at the bullets whose boxes can reach its own: the cost grows with
    // monsters plus bullets, not with their product.
    const size_t count = bullets.size();
    bulletBoxes_.resize(count);
    bulletsByLeft_.resize(count);
    float widest = 0;
    for (size_t b = 0; b < count; ++b) {
        bulletBoxes_[b] = bullets[b]->getBoundingBox();
        widest = std::max(widest, bulletBoxes_[b].size.width);
        bulletsByLeft_[b] = static_cast<uint32_t>(b);
    }
    std::sort(bulletsByLeft_.begin(), bulletsByLeft_.end(),
              [this](uint32_t l, uint32_t r) { return bulletBoxes_[l].minX() < bulletBoxes_[r].minX(); });
    auto lastHitting = [this, widest](const Rect& hit) {
        const float reach = hit.minX() - widest - 1;  // no box starting further left can touch it
        auto it = std::lower_bound(bulletsByLeft_.begin(), bulletsByLeft_.end(), reach,
                                   [this](uint32_t b, float x) { return bulletBoxes_[b].minX() < x; });
        size_t best = SIZE_MAX;
        for (; it != bulletsByLeft_.end() && bulletBoxes_[*it].minX() <= hit.maxX(); ++it) {
            const size_t b = *it;
            if (bullets[b]->finished || (best != SIZE_MAX && b < best)) continue;
            if (bulletBoxes_[b].intersectsRect(hit)) best = b;
        }
        return best;
    };

    danli* d = danli::getInter();
    for (size_t n = npcs.size(); n-- > 0;) {
        NPC* npc = npcs[n].get();
        if (npc->npcState != 0) continue;  // being captured or finished: nets pass through
        // The bullet fired last is tried first; one bullet per monster and frame.
        const size_t b = lastHitting(npc->HitBox());
        if (b == SIZE_MAX) continue;
        MyButtle* bullet = bullets[b].get();
        if (skillCd[0] <= 0) {
            HitMucis(bullet->getGetZDTYPE());
            if (d->GetIsBuhuo(bullet->power, npc->catchOdds)) Capture(npc);
            else npc->HitTest();
            CreateEffect(bullet->getPosition());
            bullet->finished = true;  // leaves the list below, in order
            bullet->removeFromParent();
        } else if (!BackZDHaveNPC(bullet, npc)) {
            // Piercing: each monster is netted once by this bullet, silently, and it flies on.
            bullet->hitNpcs.push_back(npc->npcId);
            if (d->GetIsBuhuo(bullet->power, npc->catchOdds)) Capture(npc);
            else npc->HitTest();
            CreateEffect(bullet->getPosition());
        }
    }
    bullets.erase(std::remove_if(bullets.begin(), bullets.end(), [](const Ptr<MyButtle>& b) { return b->finished; }),
                  bullets.end());
}

// The task step may win the level; the coin, the capture animation and the experience follow
// all the same. The capture is counted first: a won dialog opened by the task step shows the
// count on its plate, and the capture that won is one of the battle's.
void GameLayer::Capture(NPC* npc) {
    catches = addAmount(catches, 1);
    PanDuanIsRenWu(npc->npcKind);
    CreateGold(npc->getPosition(), npc->goldValue * BeiShu);
    npc->DeleOver();
    AddExperience(npc->expValue);
}

void GameLayer::CreateEffect(Vec2 point) {
    auto net = HitEffect::CreateHitEffect();
    if (!net) return;
    net->setPosition(point);
    addChild(net, kEffectZ);
    hitEffects.push_back(net);
}

void GameLayer::EffectUpdate() {
    for (size_t i = hitEffects.size(); i-- > 0;)
        if (hitEffects[i]->netFinished) eraseAt(hitEffects, i);
}

void GameLayer::HitMucis(int bulletKind) {
    if (!danli::getInter()->musicOn) return;
    char name[48];
    std::snprintf(name, sizeof name, "music/zhongdan%d.mp3", bulletKind + 1);
    audio::playEffect(name, 1.0f, 0.0f, 1.0f);
}

void GameLayer::CreateGold(Vec2 point, int amount) {
    auto coin = Gold::CreateGold(point.x, point.y, amount);
    if (!coin) return;
    addChild(coin, kEffectZ);
    golds.push_back(coin);
}

// A coin pays when it arrives, not when it drops: leaving the battle before that loses it.
void GameLayer::GoldUpdate() {
    for (size_t i = golds.size(); i-- > 0;) {
        Ptr<Gold> coin = golds[i];
        coin->Move();
        if (!coin->arrived) continue;
        uisound::Play(uisound::kCoin);
        CreateAddNum(coin->amount);
        gold = progress::gold.add(coin->amount);
        goldEarned = addAmount(goldEarned, coin->amount);
        gameUI->GoldArrived();
        eraseAt(golds, i);
    }
}

void GameLayer::CreateAddNum(int amount) {
    auto number = AddNum::CreateAddNum(amount);
    if (!number) return;
    number->StandClearOf(addNums, this);
    addChild(number, kEffectZ);
    addNums.push_back(number);
}

void GameLayer::AddNumUpdate() {
    for (size_t i = addNums.size(); i-- > 0;) {
        addNums[i]->Move();
        if (addNums[i]->numFinished) eraseAt(addNums, i);
    }
}

void GameLayer::AddExperience(int amount) {
    experience = addAmount(experience, amount);
    if (experience >= experienceNeeded) LevelUp();  // at most one level a capture
    gameUI->SetJingYan(static_cast<float>(experience) / static_cast<float>(experienceNeeded) * 100.0f);
    progress::experience.set(experience);
}
