/*
 * Builds the title screen and turns a press on it into an action. Presses arrive by two paths: the
 * layer's own touch listener hands touches to btnList for the start picture, while the engine's
 * button widgets report their releases through BtnCallBack. Both paths meet in btnList, which
 * calls OnButton with a tag, and the tag picks between leaving for the level map, switching the
 * sound and opening an overlay. The sound button's picture is derived from the shared musicOn
 * flag, so whatever changes the flag has to be followed by ShowMusicPicture.
 */
#include "screens/StartLayer.h"

#include <cstdio>

#include "app/model/GameStat.h"
#include "app/model/GameTables.h"
#include "app/model/Navigation.h"
#include "app/model/PlayerOptions.h"
#include "app/model/Progress.h"
#include "app/model/danli.h"
#include "engine/actions/Action.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/audio/Audio.h"
#include "engine/base/DesignSize.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "host/JieKou.h"
#include "screens/InfoLayer.h"
#include "screens/SettingsLayer.h"

using namespace engine;

namespace {

constexpr const char* kSheets[] = {"drop_gold.plist", "wd_bullet_effect.plist", "UpGrade_Dialog_UI.plist",
                                   "guaiwu5.plist"};

// These share one number space with kTagMusic (0) in the header, because OnButton switches over
// all of them; a new tag must differ from each.
constexpr int kTagHelp = 1;
constexpr int kTagAbout = 2;
constexpr int kTagSettings = 3;
constexpr int kTagStart = kInvalidTag;  // the start picture has never carried a tag of its own
constexpr int kOverlayZ = 10;  // above every picture and button of the title

// The start picture grows to 1.2 and back over 0.2 s each, then leaves; a second tap meanwhile
// starts another pulse (the first one's end has left the title by then).
Buttons::Style startStyle() {
    Buttons::Style style;
    style.pulseSeconds = 0.2f;
    style.pulseScale = 1.2f;
    return style;
}

// The engine's button widgets take their own touches (they act on release, inside) and sound
// their own click; a press reaches the action at once.
Buttons::Style widgetStyle() {
    Buttons::Style style;
    style.click = false;
    style.byTouch = false;
    return style;
}

// The pattern takes one int, counted from 1, and the finished name serves both as the picture and
// as the cache key: "a%d.png" would give a1.png, a2.png and so on up to kMonsterFrames. Names over
// 63 characters would be cut short by the buffer.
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
    add("map0.png", kDesignCentreX, kDesignCentreY);
    add("yueliang.png", kDesignCentreX, 384);
    add("logo.png", kDesignCentreX, 384);
    startBtn = add("StartBtn.png", kDesignCentreX, 96);
    btnList.add(startBtn, kTagStart, startStyle());
    btnList.onButton = [this](int tag) { OnButton(tag); };

    // The stored setting has to be copied into musicOn before the button's picture is chosen
    // below.
    danli::getInter()->musicOn = progress::soundOn.get();
    musicBtn = ui::Button::create("SYK.png", "", "");
    musicBtn->setPosition(1022.4f, 576);
    musicBtn->setTag(kTagMusic);
    musicBtn->addTouchEventListener([this](Node* sender, ui::TouchEventType type) { BtnCallBack(sender, type); });
    addChild(musicBtn);
    btnList.add(musicBtn, kTagMusic, widgetStyle());
    // The button was created with the sound-on picture, so only a musicOn of 0 needs a swap here.
    if (danli::getInter()->musicOn == 0) musicBtn->loadTextureNormal("SYG.png");

    // Help, about and settings at the top left, across from the sound button.
    auto addButton = [this](const char* picture, float x, float y, int tag) {
        auto button = ui::Button::create(picture, "", "");
        button->setPosition(x, y);
        // BtnCallBack reads this tag back from the widget, so it must equal the one given to
        // btnList below.
        button->setTag(tag);
        button->addTouchEventListener([this](Node* sender, ui::TouchEventType type) { BtnCallBack(sender, type); });
        addChild(button);
        btnList.add(button, tag, widgetStyle());
    };
    // The buttons stand 113.6 apart (113.6, 227.2, 340.8); the sound button's 1022.4 is nine such
    // steps.
    addButton("BtnHelp.png", 113.6f, 576, kTagHelp);
    addButton("BtnAbout.png", 227.2f, 576, kTagAbout);
    addButton("BtnSettings.png", 340.8f, 576, kTagSettings);

    JieKou::getIntener()->LoadQuanPingGG();
    JieKou::getIntener()->ShowQuanPingGG();
}

void StartLayer::InitData() {
    for (const char* sheet : kSheets) frames::addSpriteFramesWithFile(sheet);
    // Walking and capture pictures have their own sizes, so each kind is registered in two passes.
    for (const MonsterKind& kind : monsterKinds()) {
        registerFrames(kind.walkPattern, kind.walkW, kind.walkH);
        registerFrames(kind.capturePattern, kind.captureW, kind.captureH);
    }
}

void StartLayer::InitTouchInfo() {
    auto listener = TouchListener::create();
    // The listener accepts every touch but does not swallow it, so a touch that misses the start
    // picture can still reach other listeners.
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](const Touch& touch) {
        btnList.pressAt(touch.getLocation());  // the start picture; the widgets take their own touches
        return true;
    };
    touch::addListener(listener, this);
}

void StartLayer::EnterGame() {
    if (danli::getInter()->musicOn == 1) audio::stopMusic(false);
    navigation::ToLevelMap();
}

void StartLayer::BtnCallBack(Node* sender, ui::TouchEventType type) {
    // Only a release counts; the other touch events are ignored. The sender's tag lets one handler
    // serve all four widgets.
    if (type == ui::TouchEventType::ENDED) btnList.press(sender->getTag());
}

void StartLayer::OnButton(int tag) {
    switch (tag) {
    case kTagStart:
        log::write("start");
        EnterGame();
        return;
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
        // The switch comes first, since the picture is chosen from musicOn.
        options::SwitchSound();
        ShowMusicPicture();
        return;
    default:
        return;
    }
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
    // Unlike the other two overlays, this one is used before it is added, so a failed creation
    // must return here.
    if (!overlay) return;
    // The callback holds a bare pointer to this layer and is valid only while the layer lives; the
    // overlay is added as its child.
    overlay->onSoundSwitched = [this] { ShowMusicPicture(); };  // the title's button keeps in step
    addChild(overlay, kOverlayZ);
}
