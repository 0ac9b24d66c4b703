// Spawning and walking monsters.
#include "app/model/danli.h"
#include "battle/GameLayer.h"
#include "battle/NPC.h"

using namespace engine;

namespace {
constexpr int kSpawnFrames = 30;   // a monster may spawn every 30 active frames
constexpr size_t kMaxOnField = 15;
constexpr int kLeftSides = 16;     // side draws 0..15 of 30 enter from the left
constexpr int kHeights = 150;
constexpr float kBaseY = 150;
constexpr float kLeftX = -100, kRightX = 1140;
constexpr int kFrontZ = 180;       // lower monsters are drawn in front
}  // namespace

// Three draws in this order: side, kind, height. Draws within one millisecond come from the same
// reseeded generator, so the three are correlated; that is how the game has always spawned.
void GameLayer::CreateNPC() {
    danli* d = danli::getInter();
    int side = d->GetRandom(30);
    int kind = d->GetRandom(npcKindCount);
    int c = d->GetRandom(kHeights);
    bool left = side < kLeftSides;
    auto npc = NPC::CreateNPC(left ? 1 : 0, kind);
    if (!npc) return;
    npc->setPosition(left ? kLeftX : kRightX, static_cast<float>(c) + kBaseY);
    npcLayer->addChild(npc, kFrontZ - c);
    npcs.push_back(npc);
}

void GameLayer::NPCupdate() {
    // Last to first; at most one finished monster leaves per frame, and the ones before it in the
    // list wait for the next frame.
    for (size_t i = npcs.size(); i-- > 0;) {
        npcs[i]->Move();
        if (npcs[i]->npcState == 2) {
            npcs[i]->removeFromParent();
            npcs.erase(npcs.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    if (specialWavePhase != 0) return;  // the field is being cleared for the special monster
    if (++spawnTicks == kSpawnFrames) {
        spawnTicks = 0;
        if (npcs.size() < kMaxOnField) CreateNPC();
    }
}
