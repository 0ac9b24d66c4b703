#include "screens/HelpLayer.h"

using namespace engine;

namespace {
constexpr float kPulseSeconds = 0.1f;
constexpr int kTagExit = 0;
}  // namespace

HelpLayer::HelpLayer() : DialogLayer(kPulseSeconds) {}

Ptr<HelpLayer> HelpLayer::create() { return createNode<HelpLayer>(); }

bool HelpLayer::init() {
    if (!DialogLayer::init()) return false;
    InitUI();
    InitTouchInfo();
    return true;
}

void HelpLayer::InitUI() {
    AddBackdrop();  // dims the screen underneath, so its buttons no longer look tappable
    AddPicture("Helpbg.png", 568, 288);
    exitBtn = AddButton("exit.png", 795.2f, 454.4f, kTagExit);
    btnList.bindKey(Command::Back, kTagExit);
}


void HelpLayer::OnButton(int tag) {
    if (tag == kTagExit) Close();
}
