// Hits, nets, the capture steps, coins and rising gold numbers.
#include <cstdio>
#include <string>

#include "app/Amounts.h"
#include "app/danli.h"
#include "battle/AddNum.h"
#include "battle/GameLayer.h"
#include "battle/GameStat.h"
#include "battle/Gold.h"
#include "battle/HitEffect.h"
#include "battle/MyButtle.h"
#include "battle/NPC.h"
#include "engine/audio/Audio.h"
#include "engine/store/SettingsStore.h"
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

    danli* d = danli::getInter();
    for (size_t n = npcs.size(); n-- > 0;) {
        Ptr<NPC> npc = npcs[n];
        if (npc->npcState != 0) continue;  // being captured or finished: nets pass through
        Rect hit = npc->HitBox();
        // The bullet fired last is tried first; one bullet per monster and frame.
        for (size_t b = bullets.size(); b-- > 0;) {
            Ptr<MyButtle> bullet = bullets[b];
            if (!bullet->getBoundingBox().intersectsRect(hit)) continue;
            if (skillCd[0] <= 0) {
                HitMucis(bullet->getGetZDTYPE());
                if (d->GetIsBuhuo(bullet->power, npc->catchOdds)) Capture(npc.get());
                else npc->HitTest();
                CreateEffect(bullet->getPosition());
                eraseAt(bullets, b);
            } else if (!BackZDHaveNPC(bullet.get(), npc.get())) {
                // Piercing: each monster is netted once by this bullet, silently, and it flies on.
                bullet->hitNpcs.push_back(npc->npcId);
                if (d->GetIsBuhuo(bullet->power, npc->catchOdds)) Capture(npc.get());
                else npc->HitTest();
                CreateEffect(bullet->getPosition());
            }
            break;
        }
    }
}

// The task step may win the level; the coin, the capture animation and the experience follow
// all the same.
void GameLayer::Capture(NPC* npc) {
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
        CreateAddNum(coin->amount);
        gold = addAmount(gold, coin->amount);
        settings().setInt("Meney", gold);
        eraseAt(golds, i);
    }
}

void GameLayer::CreateAddNum(int amount) {
    auto number = AddNum::CreateAddNum(amount);
    if (!number) return;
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
    settings().setInt("jingyan", experience);
}
