#include "dialogs/GameOver.h"

#include <cstdio>
#include <string>

#include "app/model/Progress.h"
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
constexpr int kTagConfirm = 1;
constexpr float kPlateY = 122;        // on the panel's bottom edge: clear of its buttons and of the battle's bottom bar
constexpr int kStarStepTicks = 8;          // between one star's pop and the next
constexpr float kSideStarScale = 1.5f;     // "xing1.png", 44 units: 66 drawn
constexpr float kMiddleStarScale = 1.15f;  // "xing2.png", 66 units: 76 drawn
}  // namespace

Ptr<GameOver> GameOver::create() { return createNode<GameOver>(); }

bool GameOver::init() {
    if (!DialogLayer::init()) return false;
    InitUI();
    InitTouchInfo();
    return true;
}

void GameOver::InitUI() {
    danli* d = danli::getInter();
    ScaleIn();
    AddBackdrop();
    AddPicture("shengli.png", kDesignCentreX, kDesignCentreY);
    AddPicture("LevelStr.png", kDesignCentreX, 448);
    levelLabel = DigitLabel(std::to_string(d->currentLevel + 1), digitFont("HeiNum.png"));
    levelLabel->setPosition(kDesignCentreX, 448);
    levelLabel->setScale(0.7f);
    addChild(levelLabel, 5);
    KeepStill(*AddPicture("bianfu.png", 795.2f, kDesignHeight, Vec2{0.5f, 1}));  // hangs from the top edge
    AddButton("queding.png", 624.8f, 192, kTagConfirm);
    AddButton("chonglai.png", 511.2f, 192, kTagRetry);
    btnList.bindKey(Command::Back, kTagConfirm);
    starList.push_back(AddPicture("xing1.png", 516.88f, 502.4f));
    starList.push_back(AddPicture("xing2.png", 575.952f, 540.8f));
    starList.push_back(AddPicture("xing1.png", 633.888f, 502.4f));
    // Once the panel has arrived the stars pop in one by one, left, middle, right, drawn about
    // 70 units across (the pictures are the map's small stars): the middle one a little larger.
    for (size_t i = 0; i < starList.size(); ++i)
        PopIn(*starList[i], kEntranceTicks + kStarStepTicks * static_cast<int>(i), i == 1 ? kMiddleStarScale : kSideStarScale);

    ShowStars();
    SaveResult();
    uisound::Play(uisound::kWin);
    ShowAdvert();
}

void GameOver::onEnter() {
    DialogLayer::onEnter();
    if (summaryShown_) return;
    summaryShown_ = true;
    addChild(EarningsPlate(BattleUnder(*this).Earned(), kDesignCentreX, kPlateY), 5);
}

void GameOver::ShowStars() {
    int stars = danli::getInter()->levelStars;
    for (int i = 0; i < static_cast<int>(starList.size()); ++i) {
        starList[static_cast<size_t>(i)]->setVisible(false);
        if (i < stars) starList[static_cast<size_t>(i)]->setVisible(true);
    }
}

void GameOver::SaveResult() {
    danli* d = danli::getInter();
    const SavedInt& best = progress::stars(d->currentLevel);
    if (d->levelStars > best.get()) best.set(d->levelStars);

    // Only a three-star win at the frontier opens the next level; its tasks start from zero.
    if (d->currentLevel >= progress::maxLevel.get() && d->levelStars == 3) {
        progress::maxLevel.set(d->currentLevel + 1);
        for (int task = 1; task <= progress::kTasks; ++task) progress::taskCount(task).set(0);
    }
}


void GameOver::OnButton(int tag) {
    if (tag == kTagRetry) {
        log::write("chonglai");
        BattleUnder(*this).Restart();  // danli's currentLevel is unchanged
    } else if (tag == kTagConfirm) {
        log::write("xiayiguan");
        audio::stopMusic();  // whether or not music is on
        BattleUnder(*this).ExitToMap();
    }
}
