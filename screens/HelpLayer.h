// The help overlay: a dimming backdrop, the help page and an exit picture. Any screen adds it as a
// child on top of its content; it swallows every touch while shown, and the exit picture (after
// its 0.1 s press pulse) removes it and its touch listener. It saves nothing and leaves GameStat
// alone.
#pragma once

#include "widgets/DialogLayer.h"

class HelpLayer : public DialogLayer {
public:
    HelpLayer();
    static engine::Ptr<HelpLayer> create();  // The overlay, or nullptr
    const char* typeName() const override { return "HelpLayer"; }
    bool init() override;

    void InitUI();  // The dimming backdrop, the page and the exit picture

    engine::Ptr<engine::Sprite> exitBtn;  // "exit.png", the only button (tag 0)

protected:
    void OnButton(int tag) override;  // 0: close
};
