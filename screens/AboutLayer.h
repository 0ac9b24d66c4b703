// The about overlay: a dimming backdrop, the statement page and an exit picture (tag 0 in
// btnList). Any screen adds it as a child on top of its content; it swallows every touch while
// shown, and the exit picture (after its 0.1 s press pulse) removes it and its touch listener. It
// saves nothing and leaves GameStat alone.
#pragma once

#include "widgets/DialogLayer.h"

class AboutLayer : public DialogLayer {
public:
    AboutLayer();
    static engine::Ptr<AboutLayer> create();  // The overlay, or nullptr
    const char* typeName() const override { return "AboutLayer"; }
    bool init() override;

    void InitUI();  // The dimming backdrop, the page and the exit picture

protected:
    void OnButton(int tag) override;  // 0: close
};
