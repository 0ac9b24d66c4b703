#include "screens/AboutLayer.h"

using namespace engine;

namespace {
constexpr float kPulseSeconds = 0.1f;
constexpr int kTagExit = 0;
}  // namespace

AboutLayer::AboutLayer() : DialogLayer(kPulseSeconds) {}

Ptr<AboutLayer> AboutLayer::create() { return createNode<AboutLayer>(); }

bool AboutLayer::init() {
    if (!DialogLayer::init()) return false;
    InitUI();
    InitTouchInfo();
    return true;
}

void AboutLayer::InitUI() {
    AddBackdrop();  // dims the screen underneath, so its buttons no longer look tappable
    AddPicture("mzsm.png", 568, 320);
    AddButton("exit.png", 795.2f, 486.4f, kTagExit);
    btnList.bindKey(Command::Back, kTagExit);
}


void AboutLayer::OnButton(int tag) {
    if (tag == kTagExit) Close();
}
