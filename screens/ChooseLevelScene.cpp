#include "screens/ChooseLevelScene.h"

#include <string>

#include "app/Controls.h"
#include "app/danli.h"
#include "engine/input/Keys.h"
#include "battle/GameLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/store/SettingsStore.h"
#include "engine/text/Labels.h"
#include "host/JieKou.h"
#include "hud/XingJi.h"
#include "screens/StartLayer.h"

using namespace engine;

namespace {

struct Stop {
    float x, y;
};
constexpr Stop kStops[8] = {{113.6f, 480},    {170.4f, 256},   {374.88f, 160},  {568, 64},
                            {840.64f, 102.4f}, {1011.04f, 153.6f}, {908.8f, 390.4f}, {817.92f, 524.8f}};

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
    background->setPosition(568, 320);
    addChild(background);
    backBtn = ui::Button::create("btnBackMenu.png", "", "");
    backBtn->setPosition(1056.48f, 576);
    backBtn->setTag(0);
    backBtn->addTouchEventListener(callback);
    addChild(backBtn);

    for (int i = 0; i < 8; ++i) {
        levelPosX[i] = kStops[i].x;
        levelPosY[i] = kStops[i].y;
    }
    int maxLevel = settings().getInt("MaxLevel");
    for (int i = 0; i < 8; ++i) {
        float x = levelPosX[i], y = levelPosY[i];
        auto stop = ui::Button::create("GKItem.png", "", "");
        stop->setPosition(x, y);
        stop->setScale(0.7f);
        stop->setTag(i + 1);
        stop->addTouchEventListener(callback);
        addChild(stop);

        if (auto stars = XingJi::CreateXing(settings().getInt("Level" + std::to_string(i)))) {
            stars->setPosition(x, y + 80);
            addChild(stars);
        }

        auto number = CharMapLabel::create(std::to_string(i + 1), "HeiNum.png", 48, 67, '0');
        number->setPosition(x + 45, y);
        number->setScale(1.0f);
        addChild(number, 5);

        auto lock = Sprite::create("suo.png");
        lock->setPosition(x, y);
        addChild(lock);
        lock->setVisible(true);
        if (maxLevel >= i) lock->setVisible(false);
    }

    JieKou::getIntener()->LoadQuanPingGG();
    JieKou::getIntener()->ShowQuanPingGG();

    // Escape (or the controller's b and back) is the back button's tap.
    auto keys = KeyListener::create();
    keys->onKey = [this](const KeyEvent& key) {
        if (controlFor(key).command != Command::Back) return false;
        BtnCallBack(backBtn.get(), ui::TouchEventType::ENDED);
        return true;
    };
    keys::addListener(keys, this);
}

void ChooseLevelScene::BtnCallBack(Node* sender, ui::TouchEventType type) {
    if (type != ui::TouchEventType::ENDED) return;
    int tag = sender->getTag();
    if (tag == 0) {
        BackMenu();
        return;
    }
    if (tag - 1 > settings().getInt("MaxLevel")) return;  // locked: no effect at all
    danli::getInter()->currentLevel = tag - 1;
    director::replaceScene(GameLayer::CreateScene());
}

void ChooseLevelScene::BackMenu() { director::replaceScene(StartLayer::CreateScene()); }
