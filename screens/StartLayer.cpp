#include "screens/StartLayer.h"

#include <cstdio>

#include "app/model/Navigation.h"
#include "app/model/PlayerOptions.h"
#include "app/model/UiSound.h"
#include "app/model/Progress.h"
#include "app/model/danli.h"
#include "app/model/GameStat.h"
#include "app/model/GameTables.h"
#include "engine/actions/Action.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "host/JieKou.h"
#include "screens/AboutLayer.h"
#include "screens/HelpLayer.h"
#include "screens/SettingsLayer.h"

using namespace engine;

namespace {

constexpr const char* kSheets[] = {"drop_gold.plist", "wd_bullet_effect.plist", "UpGrade_Dialog_UI.plist",
                                   "guaiwu5.plist"};

constexpr int kTagMusic = 0;
constexpr int kTagHelp = 1;
constexpr int kTagAbout = 2;
constexpr int kTagSettings = 3;
constexpr int kOverlayZ = 10;  // above every picture and button of the title

void registerFrames(const char* pattern, int w, int h) {
    char name[64];
    for (int n = 1; n <= kMonsterFrames; ++n) {
        std::snprintf(name, sizeof name, pattern, n);
        frames::addSpriteFrame(SpriteFrame::create(name, {0, 0, static_cast<float>(w), static_cast<float>(h)}),
                               name);
    }
}

}  // namespace

Ptr<Scene> StartLayer::CreateScene() { return createSceneWith<StartLayer>(); }

Ptr<StartLayer> StartLayer::create() { return createNode<StartLayer>(); }

bool StartLayer::init() {
    if (!Layer::init()) return false;
    InitUI();
    InitData();
    InitTouchInfo();
    return true;
}

void StartLayer::InitUI() {
    GameStat = GameMode::startLayer;
    auto add = [this](const char* picture, float x, float y) {
        auto sprite = Sprite::create(picture);
        sprite->setPosition(x, y);
        addChild(sprite);
        return sprite;
    };
    add("map0.png", 568, 320);
    add("yueliang.png", 568, 384);
    add("logo.png", 568, 384);
    startBtn = add("StartBtn.png", 568, 96);

    danli::getInter()->musicOn = progress::soundOn.get();
    musicBtn = ui::Button::create("SYK.png", "", "");
    musicBtn->setPosition(1022.4f, 576);
    musicBtn->setTag(kTagMusic);
    musicBtn->addTouchEventListener([this](Node* sender, ui::TouchEventType type) { BtnCallBack(sender, type); });
    addChild(musicBtn);
    if (danli::getInter()->musicOn == 0) musicBtn->loadTextureNormal("SYG.png");

    // Help, about and settings at the top left, across from the sound button.
    auto addButton = [this](const char* picture, float x, float y, int tag) {
        auto button = ui::Button::create(picture, "", "");
        button->setPosition(x, y);
        button->setTag(tag);
        button->addTouchEventListener([this](Node* sender, ui::TouchEventType type) { BtnCallBack(sender, type); });
        addChild(button);
        return button;
    };
    helpBtn = addButton("BtnHelp.png", 113.6f, 576, kTagHelp);
    aboutBtn = addButton("BtnAbout.png", 227.2f, 576, kTagAbout);
    settingsBtn = addButton("BtnSettings.png", 340.8f, 576, kTagSettings);

    JieKou::getIntener()->LoadQuanPingGG();
    JieKou::getIntener()->ShowQuanPingGG();
}

void StartLayer::InitData() {
    for (const char* sheet : kSheets) frames::addSpriteFramesWithFile(sheet);
    for (const MonsterKind& kind : monsterKinds()) {
        registerFrames(kind.walkPattern, kind.walkW, kind.walkH);
        registerFrames(kind.capturePattern, kind.captureW, kind.captureH);
    }
}

void StartLayer::InitTouchInfo() {
    auto listener = TouchListener::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](const Touch& touch) {
        if (startBtn->getBoundingBox().containsPoint(touch.getLocation())) {
            uisound::Click();
            startBtn->runAction(Sequence::create({ScaleTo::create(0.2f, 1.2f), ScaleTo::create(0.2f, 1.0f),
                                                  CallFunc::create([this] {
                                                      log::write("start");
                                                      EnterGame();
                                                  })}));
        }
        return true;
    };
    touch::addListener(listener, this);
}

void StartLayer::EnterGame() {
    if (danli::getInter()->musicOn == 1) audio::stopMusic(false);
    navigation::ToLevelMap();
}

void StartLayer::BtnCallBack(Node* sender, ui::TouchEventType type) {
    if (type != ui::TouchEventType::ENDED) return;
    switch (sender->getTag()) {
    case kTagHelp:
        ShowHelp();
        return;
    case kTagAbout:
        ShowAbout();
        return;
    case kTagSettings:
        ShowSettings();
        return;
    case kTagMusic:
        break;
    default:
        return;
    }
    options::SwitchSound();
    ShowMusicPicture();
}

void StartLayer::ShowMusicPicture() {
    musicBtn->loadTextureNormal(danli::getInter()->musicOn != 0 ? "SYK.png" : "SYG.png");
}

void StartLayer::ShowHelp() {
    if (auto overlay = HelpLayer::create()) addChild(overlay, kOverlayZ);
}

void StartLayer::ShowAbout() {
    if (auto overlay = AboutLayer::create()) addChild(overlay, kOverlayZ);
}

void StartLayer::ShowSettings() {
    auto overlay = SettingsLayer::create();
    if (!overlay) return;
    overlay->onSoundSwitched = [this] { ShowMusicPicture(); };  // the title's button keeps in step
    addChild(overlay, kOverlayZ);
}
