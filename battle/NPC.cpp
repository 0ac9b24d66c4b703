#include "battle/NPC.h"

// Placeholder until the monsters are built.
engine::Ptr<NPC> NPC::CreateNPC(int fromLeft, int kind) { return engine::createNode<NPC>(fromLeft, kind); }
bool NPC::init(int left, int kind) {
    fromLeft = left;
    npcKind = kind;
    return true;
}
void NPC::Move() {}
void NPC::HitTest() {}
void NPC::DeleOver() {}
