#include "engine/base/DesignSize.h"
#include "screens/InfoLayer.h"

using namespace engine;

namespace {
constexpr float kPulseSeconds = 0.1f;
constexpr int kTagExit = 0;

constexpr InfoLayer::Page kHelp{"Helpbg.png", {kDesignCentreX, 288}, {795.2f, 454.4f}};
constexpr InfoLayer::Page kAbout{"mzsm.png", {kDesignCentreX, kDesignCentreY}, {795.2f, 486.4f}};
}  // namespace

InfoLayer::InfoLayer(const Page& page) : DialogLayer(kPulseSeconds), page_(page) {}

bool InfoLayer::init() {
    if (!DialogLayer::init()) return false;
    InitUI();
    InitTouchInfo();
    return true;
}

void InfoLayer::InitUI() {
    AddBackdrop();  // dims the screen underneath, so its buttons no longer look tappable
    AddPicture(page_.picture, page_.at.x, page_.at.y);
    exitBtn = AddButton("exit.png", page_.exit.x, page_.exit.y, kTagExit);
    btnList.bindKey(Command::Back, kTagExit);
}

void InfoLayer::OnButton(int tag) {
    if (tag == kTagExit) Close();
}

HelpLayer::HelpLayer() : InfoLayer(kHelp) {}

Ptr<HelpLayer> HelpLayer::create() { return createNode<HelpLayer>(); }

AboutLayer::AboutLayer() : InfoLayer(kAbout) {}

Ptr<AboutLayer> AboutLayer::create() { return createNode<AboutLayer>(); }
