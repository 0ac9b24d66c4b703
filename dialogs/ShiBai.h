// The level-lost dialog over the battle (z-order 9): the level number and two buttons: back to
// the level map (tag 1) or retry the same level (tag 0). It saves nothing.
#pragma once

#include "engine/text/Labels.h"
#include "widgets/DialogLayer.h"

class ShiBai : public DialogLayer {
public:
    static engine::Ptr<ShiBai> create();  // The dialog, or nullptr
    const char* typeName() const override { return "ShiBai"; }
    bool init() override;

    void InitUI();  // Pictures, then the advertisement
    void onEnter() override;  // Over the battle: the tasks with what was done, what the level earned

    engine::Ptr<engine::CharMapLabel> levelLabel;  // currentLevel + 1

protected:
    void OnButton(int tag) override;  // 0 retry, 1 back to the map
    bool summaryShown_ = false;
};
