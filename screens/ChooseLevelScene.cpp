#include "screens/ChooseLevelScene.h"

#include <algorithm>
#include <string>

#include "app/model/Controls.h"
#include "app/model/GameTables.h"
#include "app/model/Navigation.h"
#include "app/model/Progress.h"
#include "engine/actions/Action.h"
#include "engine/base/DesignSize.h"
#include "engine/input/Keys.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Labels.h"
#include "host/JieKou.h"
#include "hud/XingJi.h"
#include "widgets/DigitLabel.h"

using namespace engine;

namespace {

constexpr float kGlowSeconds = 0.8f;  // each half of the next stop's pulse
constexpr int kStarsPerLevel = 3;
// A level's star row stands above its stop. Stop 7 stands under stop 8 (above it, its row read
// as 8's) and stop 8 under the mountains' edge: their rows stand to the right of their number
// plates instead, 7's clear of the screen's edge, 8's clear of the back button.
constexpr Vec2 kStarsAbove{0, 80};
constexpr Vec2 kStarRowAt[8] = {kStarsAbove, kStarsAbove, kStarsAbove, kStarsAbove,
                                kStarsAbove, kStarsAbove, {148, 4}, {150, -10}};
// The header: its plate at the top left (clear of stop 1's stars and the castle); the count and
// the total in the digits font at each side of the slash drawn on the plate.
constexpr float kHeaderX = 330, kHeaderY = 598;
constexpr float kCountDX = 28, kTotalDX = 46, kHeaderDigitScale = 0.6f;
constexpr float kRibbonX = 560, kRibbonY = 470;  // over the lake, under the castle
constexpr int kTagBack = 0;           // the level stops are tags 1 .. kLevels

// The map's buttons are the engine's widgets: they take their own touches (acting on release,
// inside) and sound their own click.
Buttons::Style widgetStyle() {
    Buttons::Style style;
    style.click = false;
    style.byTouch = false;
    return style;
}

}  // namespace

Ptr<Scene> ChooseLevelScene::CreateScene() { return createSceneWith<ChooseLevelScene>(); }

Ptr<ChooseLevelScene> ChooseLevelScene::create() { return createNode<ChooseLevelScene>(); }

bool ChooseLevelScene::init() {
    if (!Layer::init()) return false;
    InitUI();
    return true;
}

void ChooseLevelScene::InitUI() {
    auto callback = [this](Node* sender, ui::TouchEventType type) { BtnCallBack(sender, type); };
    auto background = Sprite::create("ChooseMap5.png");
    background->setPosition(kDesignWidth / 2.0f, kDesignHeight / 2.0f);
    addChild(background);
    backBtn = ui::Button::create("btnBackMenu.png", "", "");
    backBtn->setPosition(1056.48f, 576);
    backBtn->setTag(kTagBack);
    backBtn->addTouchEventListener(callback);
    addChild(backBtn);
    btnList.add(backBtn, kTagBack, widgetStyle());
    btnList.onButton = [this](int tag) { OnButton(tag); };

    int maxLevel = progress::maxLevel.get();
    // A damaged negative value opens no stop, and once the last level is won (the highest open
    // level kLevels) there is no level to play next: no glow either way.
    const bool complete = maxLevel >= kLevels;
    int nextLevel = complete ? -1 : maxLevel;
    int starsWon = 0;
    for (int i = 0; i < kLevels; ++i) {
        const float x = kLevelTable[static_cast<size_t>(i)].stopX, y = kLevelTable[static_cast<size_t>(i)].stopY;
        if (i == nextLevel) AddNextLevelGlow(x, y);
        auto stop = ui::Button::create("GKItem.png", "", "");
        stop->setPosition(x, y);
        stop->setScale(0.7f);
        stop->setTag(i + 1);
        stop->addTouchEventListener(callback);
        stop->setPressSoundEnabled(maxLevel >= i);  // a locked stop does nothing, not even a click
        addChild(stop);
        btnList.add(stop, i + 1, widgetStyle());

        const int best = progress::stars(i).get();
        starsWon += std::clamp(best, 0, kStarsPerLevel);
        if (auto stars = XingJi::CreateXing(best)) {
            stars->setPosition(x + kStarRowAt[i].x, y + kStarRowAt[i].y);
            addChild(stars);
        }

        auto number = DigitLabel(std::to_string(i + 1), digitFont("HeiNum.png"));
        number->setPosition(x + 45, y);
        number->setScale(1.0f);
        addChild(number, 5);

        auto lock = Sprite::create("suo.png");
        lock->setPosition(x, y);
        addChild(lock);
        lock->setVisible(true);
        if (maxLevel >= i) lock->setVisible(false);
    }
    AddStarsHeader(starsWon);
    if (complete) AddCompleteRibbon();

    JieKou::getIntener()->LoadQuanPingGG();
    JieKou::getIntener()->ShowQuanPingGG();

    // Escape (or the controller's b and back) presses the back button.
    btnList.bindKey(Command::Back, kTagBack);
    auto keys = KeyListener::create();
    keys->onKey = [this](const KeyEvent& key) { return btnList.pressFor(key); };
    keys::addListener(keys, this);
}

// The highest open stop, the level to play next, breathes a soft glow drawn under its stop.
void ChooseLevelScene::AddNextLevelGlow(float x, float y) {
    nextGlow = Sprite::create("GKGlow.png");
    nextGlow->setPosition(x, y);
    addChild(nextGlow);
    nextGlow->runAction(RepeatForever::create(Sequence::create(
        {Spawn::create({ScaleTo::create(kGlowSeconds, 1.12f), FadeTo::create(kGlowSeconds, 255)}),
         Spawn::create({ScaleTo::create(kGlowSeconds, 0.92f), FadeTo::create(kGlowSeconds, 150)})})));
}

void ChooseLevelScene::AddStarsHeader(int stars) {
    auto plate = Sprite::create("MapStars.png");
    plate->setPosition(kHeaderX, kHeaderY);
    addChild(plate);
    starsLabel = DigitLabel(std::to_string(stars), digitFont("HeiNum.png"));
    starsLabel->setAnchorPoint({1, 0.5f});
    starsLabel->setScale(kHeaderDigitScale);
    starsLabel->setPosition(kHeaderX + kCountDX, kHeaderY);
    addChild(starsLabel);
    auto total = DigitLabel(std::to_string(kLevels * kStarsPerLevel), digitFont("HeiNum.png"));
    total->setAnchorPoint({0, 0.5f});
    total->setScale(kHeaderDigitScale);
    total->setPosition(kHeaderX + kTotalDX, kHeaderY);
    addChild(total);
}

void ChooseLevelScene::AddCompleteRibbon() {
    completeRibbon = Sprite::create("MapComplete.png");
    completeRibbon->setPosition(kRibbonX, kRibbonY);
    addChild(completeRibbon);
}

void ChooseLevelScene::BtnCallBack(Node* sender, ui::TouchEventType type) {
    if (type == ui::TouchEventType::ENDED) btnList.press(sender->getTag());
}

void ChooseLevelScene::OnButton(int tag) {
    if (tag == kTagBack) {
        BackMenu();
        return;
    }
    if (tag - 1 > progress::maxLevel.get()) return;  // locked: no effect at all
    navigation::ToBattle(tag - 1);
}

void ChooseLevelScene::BackMenu() { navigation::ToTitle(); }
