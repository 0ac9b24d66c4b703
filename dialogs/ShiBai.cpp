#include "dialogs/ShiBai.h"

#include <string>

#include "app/model/UiSound.h"
#include "app/model/danli.h"
#include "dialogs/BattleAnswers.h"
#include "dialogs/ResultSummary.h"
#include "engine/audio/Audio.h"
#include "engine/base/DesignSize.h"
#include "engine/base/Log.h"
#include "widgets/DigitLabel.h"

using namespace engine;

namespace {
constexpr int kTagRetry = 0;
constexpr int kTagBack = 1;
constexpr float kTaskRowY = 528;  // the panel's top band, above the level's ribbon
constexpr float kPlateY = 122;    // on the panel's bottom edge: clear of its buttons and of the battle's bottom bar
}  // namespace

Ptr<ShiBai> ShiBai::create() { return createNode<ShiBai>(); }

bool ShiBai::init() {
    if (!DialogLayer::init()) return false;
    InitUI();
    InitTouchInfo();
    return true;
}

void ShiBai::InitUI() {
    ScaleIn();
    AddBackdrop();
    AddPicture("LoseBg.png", kDesignCentreX, kDesignCentreY);
    KeepStill(*AddPicture("bianfu.png", 795.2f, kDesignHeight, Vec2{0.5f, 1}));  // hangs from the top edge
    AddPicture("LevelStr.png", kDesignCentreX, 448);
    levelLabel = DigitLabel(std::to_string(danli::getInter()->currentLevel + 1), digitFont("HeiNum.png"));
    levelLabel->setAnchorPoint({0.5f, 0.7f});
    levelLabel->setPosition(kDesignCentreX, 454.4f);
    levelLabel->setScale(0.8f);
    addChild(levelLabel);
    AddButton("btnback.png", 624.8f, 192, kTagBack);
    AddButton("chonglai.png", 511.2f, 192, kTagRetry);
    btnList.bindKey(Command::Back, kTagBack);

    uisound::Play(uisound::kLose);
    ShowAdvert();
}


void ShiBai::onEnter() {
    DialogLayer::onEnter();
    if (summaryShown_) return;
    summaryShown_ = true;
    // the tasks in the band above the level's ribbon, what the battle earned under the panel
    addChild(TaskRow(danli::getInter()->currentLevel, kDesignCentreX, kTaskRowY));
    addChild(EarningsPlate(BattleUnder(*this).Earned(), kDesignCentreX, kPlateY));
}

void ShiBai::OnButton(int tag) {
    if (tag == kTagRetry) {
        log::write("chonglai");
        BattleUnder(*this).Restart();  // danli's currentLevel is unchanged
    } else if (tag == kTagBack) {
        log::write("xiayiguan");
        audio::stopMusic();  // whether or not music is on
        BattleUnder(*this).ExitToMap();
    }
}
