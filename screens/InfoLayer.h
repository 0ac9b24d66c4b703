// The information overlays over a screen: a dimming backdrop, one page picture and an exit
// picture (tag 0 in btnList). They are one overlay with two texts, the help page and the about
// page; each swallows every touch and key while shown, and the exit picture (after its 0.1 s
// press pulse) or Escape removes it and its listeners. They save nothing and leave GameStat alone.
#pragma once

#include "engine/base/Geometry.h"
#include "widgets/DialogLayer.h"

class InfoLayer : public DialogLayer {
public:
    struct Page {
        const char* picture;  // the page's text, drawn as a picture
        engine::Vec2 at;      // where the page stands
        engine::Vec2 exit;    // where its exit picture stands
    };

    explicit InfoLayer(const Page& page);
    bool init() override;
    void InitUI();  // The dimming backdrop, the page and the exit picture

    engine::Ptr<engine::Sprite> exitBtn;  // "exit.png", the only button (tag 0)

protected:
    void OnButton(int tag) override;  // 0: close

private:
    Page page_;
};

class HelpLayer : public InfoLayer {  // "Helpbg.png": how to play
public:
    HelpLayer();
    static engine::Ptr<HelpLayer> create();  // The overlay, or nullptr
    const char* typeName() const override { return "HelpLayer"; }
};

class AboutLayer : public InfoLayer {  // "mzsm.png": the statement
public:
    AboutLayer();
    static engine::Ptr<AboutLayer> create();  // The overlay, or nullptr
    const char* typeName() const override { return "AboutLayer"; }
};
