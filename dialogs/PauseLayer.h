// The pause dialog over the battle (z-order 6): restart the level (tag 0), continue (tag 1) or
// go back to the level map (tag 2). It answers the battle through GameStat ("jixu",
// "backChooseMap"); restart replaces the scene by a fresh battle of the same level.
#pragma once

#include "widgets/DialogLayer.h"

class PauseLayer : public DialogLayer {
public:
    PauseLayer();
    static engine::Ptr<PauseLayer> create();  // The dialog, or nullptr
    const char* typeName() const override { return "PauseLayer"; }
    bool init() override;

    void InitUI();  // Pictures and buttons, the touch listener, then the advertisement

protected:
    void OnButton(int tag) override;  // 0 restart, 1 continue, 2 back to the map

private:
    // A button with its caption centred on it, so the caption scales with the button.
    void AddCaptionedButton(const char* picture, const char* caption, float x, float y, int tag);
};
