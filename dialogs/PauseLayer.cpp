#include "dialogs/PauseLayer.h"

#include "dialogs/BattleAnswers.h"
#include "engine/base/DesignSize.h"

using namespace engine;

namespace {
constexpr float kPulseSeconds = 0.1f;  // the pause dialog presses slower than the shops
constexpr int kTagRestart = 0;
constexpr int kTagContinue = 1;
constexpr int kTagBack = 2;
}  // namespace

PauseLayer::PauseLayer() : DialogLayer(kPulseSeconds) {}

Ptr<PauseLayer> PauseLayer::create() { return createNode<PauseLayer>(); }

bool PauseLayer::init() {
    if (!DialogLayer::init()) return false;
    InitUI();
    return true;
}

void PauseLayer::InitUI() {
    ScaleIn({kDesignCentreX, kDesignHeight});  // the board hangs from the top edge: it grows from there
    KeepStill(*AddPicture("Pausedi.png", kDesignWidth / 4.0f, kDesignCentreY));  // the dim, in two halves
    KeepStill(*AddPicture("Pausedi.png", kDesignWidth * 3 / 4.0f, kDesignCentreY));
    AddPicture("Pause_Bj.png", kDesignCentreX, kDesignHeight, Vec2{0.5f, 1});
    AddPicture("Pause_Bianfu.png", 363.52f, 448);
    AddPicture("Pause_BiaoTi.png", kDesignCentreX, 416);
    AddCaptionedButton("Btn_Pause_1.png", "ChongFu.png", 397.6f, 288, kTagRestart);
    AddCaptionedButton("Btn_Pause_2.png", "JiXu.png", kDesignCentreX, 288, kTagContinue);
    AddCaptionedButton("Btn_Pause_3.png", "Menu.png", 738.4f, 288, kTagBack);
    btnList.bindKey(Command::Back, kTagContinue);
    btnList.bindKey(Command::Pause, kTagContinue);

    InitTouchInfo();
    ShowAdvert();
}

void PauseLayer::AddCaptionedButton(const char* picture, const char* caption, float x, float y, int tag) {
    auto button = AddButton(picture, x, y, tag);
    auto label = Sprite::create(caption);
    Size size = button->getContentSize();
    label->setPosition(size.width / 2, size.height / 2);
    button->addChild(label);
}


void PauseLayer::OnButton(int tag) {
    switch (tag) {
    case kTagRestart:
        // danli's currentLevel is unchanged, so the new battle plays the same level; it sets
        // GameStat to "Gameing" itself while it builds.
        BattleUnder(*this).Restart();
        break;
    case kTagContinue:
        BattleUnder(*this).Continue();
        Close();
        break;
    case kTagBack:
        BattleUnder(*this).Leave();  // the battle's next frame leaves for the level map
        Close();
        break;
    default:
        break;
    }
}
