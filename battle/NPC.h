// A monster: walks straight across the field, flashes when a net misses, plays its capture
// frames when caught.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/DesignSize.h"
#include "engine/scene/Sprite.h"

class NPC : public engine::Sprite {
public:
    NPC();                                                     // Takes the next monster id
    static engine::Ptr<NPC> CreateNPC(int fromLeft, int kind);  // A monster of a kind, or nullptr
    const char* typeName() const override { return "NPC"; }
    using engine::Sprite::init;
    virtual bool init(int fromLeft, int kind);  // Kind 0..16; false for any other kind
    void Move();        // One frame of walking
    void HitTest();     // The net missed: a red flash
    void DeleOver();    // Caught: play the capture frames, then finish
    engine::Rect HitBox() const;  // The part a net can catch, in the parent's coordinates

    static constexpr float kFrameSeconds = 0.1f;  // walking and capture frames alike
    static constexpr float kFieldWidth = engine::kDesignWidth;

    std::vector<engine::Ptr<engine::SpriteFrame>> walkFrames;
    std::vector<engine::Ptr<engine::SpriteFrame>> captureFrames;
    int npcState = 0;   // 0 walking, 1 being captured, 2 finished
    int walkStep = 1;   // +1 walks left (entered from the right), -1 walks right
    int fromLeft = 0;
    int npcKind = 0;
    int goldValue = 0;
    int catchOdds = 0;
    int expValue = 0;
    uint64_t npcId = 0;  // never reused, so a bullet can tell monsters apart for good
};
