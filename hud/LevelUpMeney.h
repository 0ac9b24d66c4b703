// The level-up gold notice: the caption "shengjiwz.png" with the bonus to its right, shown for
// one second beside the gold box, then gone by itself.
#pragma once

#include "engine/scene/Sprite.h"
#include "engine/text/Labels.h"

class LevelUpMeney : public engine::Sprite {
public:
    static engine::Ptr<LevelUpMeney> CreateMeney(int amount);  // The notice, or nullptr
    const char* typeName() const override { return "LevelUpMeney"; }
    using engine::Sprite::init;
    virtual bool init(int amount);

    static constexpr float kShowSeconds = 1.0f;
    // The battle adds the notice at z-order 0; it is drawn over the display and over the coins
    // (drawn at 5) that fly past it to the gold box.
    static constexpr int kDrawOrder = 6;

    engine::Ptr<engine::CharMapLabel> amountLabel;
};
