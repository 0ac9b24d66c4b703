// One task read-out: the monster's icon and the multiply sign with the captures still missing.
#pragma once

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Labels.h"

class RenWu : public engine::Layer {
public:
    static engine::Ptr<RenWu> CreateRenWu(int kind, int remaining);  // A read-out, or nullptr
    const char* typeName() const override { return "RenWu"; }
    using engine::Layer::init;  // the plain form stays callable beside this one
    bool init(int kind, int remaining);
    void InitUI();     // The icon at the origin, the count to its right
    void ChangeNum();  // One matching capture: one fewer missing, never below 0

    int taskKind = 0;   // the monster kind the task counts
    int remaining = 0;  // captures still missing
    engine::Ptr<engine::Sprite> icon;
    engine::Ptr<engine::TTFLabel> countLabel;
};
