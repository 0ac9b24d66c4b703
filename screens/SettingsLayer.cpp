#include "screens/SettingsLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/model/PlayerOptions.h"
#include "app/model/UiSound.h"
#include "app/model/danli.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace {

constexpr float kPulseSeconds = 0.1f;

enum Tag { kTagExit, kTagMusicDown, kTagMusicUp, kTagEffectsDown, kTagEffectsUp, kTagSound, kTagFullscreen, kTagStats };

// Layout, in design coordinates; the captions of the page picture stand on the same rows.
constexpr float kRowY[] = {410, 340, 270, 200, 130};  // by SettingsLayer::Item, kMusic .. kStats
constexpr float kPageX = 568, kPageY = 300;
// The close button sits on the page's top right corner as on every other panel (the shops' and
// the help's), not inside it.
constexpr float kExitX = 846, kExitY = 520;
constexpr float kValueX = 440;
constexpr float kValueScale = 1.25f;  // the number font is the display's small one
constexpr float kMinusX = 500, kPlusX = 800, kCheckX = 800;
constexpr float kTrackLeft = 540, kTrackWidth = 220;
constexpr float kTrackReach = 20;     // a touch this far beyond either end (on the knob there) still takes the end
constexpr float kTrackHalfHeight = 24;

int VolumeAtX(float x) {
    float steps = (x - kTrackLeft) / kTrackWidth * (options::kFullVolume / options::kVolumeStep);
    return std::clamp(static_cast<int>(std::lround(steps)) * options::kVolumeStep, 0, options::kFullVolume);
}

// Every press counts, as soon as it comes: the action first, the 0.1 s pulse only shows it, and
// a press during a pulse (three quick taps on minus, Return or Escape meanwhile) acts too.
Buttons::Style pressStyle() {
    Buttons::Style style;
    style.pulseSeconds = kPulseSeconds;
    style.act = Buttons::Style::Act::AtOnce;
    return style;
}

}  // namespace

SettingsLayer::SettingsLayer() : DialogLayer(pressStyle()) {}

Ptr<SettingsLayer> SettingsLayer::create() { return createNode<SettingsLayer>(); }

bool SettingsLayer::init() {
    if (!DialogLayer::init()) return false;
    InitUI();
    InitTouchInfo();
    scheduleUpdate();
    return true;
}

void SettingsLayer::InitUI() {
    AddBackdrop();  // dims the title underneath, as help and about do, so its buttons no longer look tappable
    AddPicture("SettingsBg.png", kPageX, kPageY);
    focusFrame = AddPicture("SetFocus.png", kPageX, kRowY[kMusic]);
    focusFrame->setVisible(false);  // shown once a key or a controller moves the focus

    exitBtn = AddButton("exit.png", kExitX, kExitY, kTagExit);
    btnList.bindKey(Command::Back, kTagExit);
    focusRing = AddPicture("SetFocusRing.png", kExitX, kExitY);
    focusRing->setVisible(false);

    for (int i = 0; i < 2; ++i) {
        const float y = kRowY[i];
        Slider& s = sliders[static_cast<size_t>(i)];
        AddButton("SetMinus.png", kMinusX, y, i == 0 ? kTagMusicDown : kTagEffectsDown);
        s.bar = AddPicture("SetSliderBar.png", kTrackLeft + kTrackWidth / 2, y);
        s.fill = ProgressTimer::create(Sprite::create("SetSliderFill.png"));
        s.fill->setMidpoint({0, 0.5f});
        s.fill->setBarChangeRate({1, 0});
        s.fill->setPosition(kTrackLeft + kTrackWidth / 2, y);
        addChild(s.fill);
        s.knob = AddPicture("SetSliderKnob.png", kTrackLeft, y);
        AddButton("SetPlus.png", kPlusX, y, i == 0 ? kTagMusicUp : kTagEffectsUp);
        s.value = CharMapLabel::create("100", "GYShuzi.png", 17, 30, '0');
        s.value->setPosition(kValueX, y);
        s.value->setScale(kValueScale);
        addChild(s.value);
    }
    const int checkTags[] = {kTagSound, kTagFullscreen, kTagStats};
    for (int i = 0; i < 3; ++i) checks[static_cast<size_t>(i)] = AddButton("SetCheckOff.png", kCheckX, kRowY[kSound + i], checkTags[i]);
    Refresh();
}

void SettingsLayer::InitTouchInfo() {
    auto listener = TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](const Touch& touch) {
        Vec2 at = convertToNodeSpace(touch.getLocation());
        dragging_ = SliderAt(at);
        if (dragging_ < 0) return TouchBegan(touch.getLocation());
        SliderTouch(dragging_, at);
        uisound::Click();  // after the change, so an effects click is heard at its new volume
        return true;
    };
    listener->onTouchMoved = [this](const Touch& touch) {
        if (dragging_ >= 0) SliderTouch(dragging_, convertToNodeSpace(touch.getLocation()));
    };
    listener->onTouchEnded = [this](const Touch&) { dragging_ = -1; };
    listener->onTouchCancelled = [this](const Touch&) { dragging_ = -1; };
    touch::addListener(listener, this);
}

// ----------------------------------------------------------------------------------------------
// The settings

int SettingsLayer::Volume(int slider) const { return slider == 0 ? options::MusicVolume() : options::EffectsVolume(); }

void SettingsLayer::SetVolume(int slider, int volume) {
    if (slider == 0) options::SetMusicVolume(volume);
    else options::SetEffectsVolume(volume);
    Refresh();
}

bool SettingsLayer::CheckState(int check) const {
    switch (check) {
    case 0: return danli::getInter()->musicOn != 0;
    case 1: return options::Fullscreen();
    default: return director::isDisplayStats();
    }
}

void SettingsLayer::Refresh() {
    for (int i = 0; i < 2; ++i) {
        Slider& s = sliders[static_cast<size_t>(i)];
        const int volume = Volume(i);
        s.fill->setPercentage(static_cast<float>(volume));
        s.knob->setPositionX(kTrackLeft + kTrackWidth * static_cast<float>(volume) / options::kFullVolume);
        s.value->setString(std::to_string(volume));
    }
    ShowChecks();
}

void SettingsLayer::ShowChecks() {
    for (size_t i = 0; i < checks.size(); ++i) {
        const bool on = CheckState(static_cast<int>(i));
        if (checksShown[i] == (on ? 1 : 0)) continue;
        checksShown[i] = on ? 1 : 0;
        checks[i]->setTexture(on ? "SetCheckOn.png" : "SetCheckOff.png");
    }
}

// F3, F11 and Alt+Enter switch what two boxes show without a touch on the overlay.
void SettingsLayer::update(float) { ShowChecks(); }

int SettingsLayer::SliderAt(Vec2 p) const {
    for (int i = 0; i < 2; ++i) {
        if (std::fabs(p.y - kRowY[i]) > kTrackHalfHeight) continue;
        if (p.x >= kTrackLeft - kTrackReach && p.x <= kTrackLeft + kTrackWidth + kTrackReach) return i;
    }
    return -1;
}

void SettingsLayer::SliderTouch(int slider, Vec2 p) { SetVolume(slider, VolumeAtX(p.x)); }

bool SettingsLayer::ClickOnPress(int tag) { return tag != kTagSound; }

bool SettingsLayer::KeyPressed(const KeyEvent& key) {
    if (key.down) {
        if (key.is("Down") || key.is("Tab") || key.isPad("dpdown")) {
            focusNext();
            return true;
        }
        if (key.is("Up") || key.isPad("dpup")) {
            focusPrevious();
            return true;
        }
        if (key.is("Left") || key.isPad("dpleft") || key.isPad("leftshoulder")) {
            adjust(-1);
            return true;
        }
        if (key.is("Right") || key.isPad("dpright") || key.isPad("rightshoulder")) {
            adjust(+1);
            return true;
        }
        if (key.is("Return") || key.is("Keypad Enter") || key.is("Space")) {
            activate();
            return true;
        }
    }
    return DialogLayer::KeyPressed(key);  // Escape, b and back: the exit picture
}

void SettingsLayer::OnButton(int tag) {
    switch (tag) {
    case kTagExit:
        Close();
        return;
    case kTagMusicDown:
    case kTagMusicUp:
    case kTagEffectsDown:
    case kTagEffectsUp: {
        const int slider = tag <= kTagMusicUp ? 0 : 1;
        const int step = (tag == kTagMusicUp || tag == kTagEffectsUp) ? options::kVolumeStep : -options::kVolumeStep;
        SetVolume(slider, Volume(slider) + step);
        return;
    }
    case kTagSound:
        options::SwitchSound();
        uisound::Click();  // heard only when the switch turned sound on
        if (onSoundSwitched) onSoundSwitched();
        break;
    case kTagFullscreen:
        options::SetFullscreen(!options::Fullscreen());
        break;
    case kTagStats:
        director::setDisplayStats(!director::isDisplayStats());
        break;
    default:
        return;
    }
    Refresh();
}

// ----------------------------------------------------------------------------------------------
// Keyboard and controller

void SettingsLayer::ShowFocus() {
    const bool onExit = focus_ == kExit;
    focusRing->setVisible(onExit);
    focusFrame->setVisible(!onExit);
    if (!onExit) focusFrame->setPositionY(kRowY[focus_]);
}

void SettingsLayer::focusNext() {
    focus_ = static_cast<Item>((focus_ + 1) % kItemCount);
    ShowFocus();
}

void SettingsLayer::focusPrevious() {
    focus_ = static_cast<Item>((focus_ + kItemCount - 1) % kItemCount);
    ShowFocus();
}

void SettingsLayer::activate() {
    ShowFocus();
    switch (focus_) {
    case kSound: btnList.press(kTagSound); break;
    case kFullscreen: btnList.press(kTagFullscreen); break;
    case kStats: btnList.press(kTagStats); break;
    case kExit: close(); break;
    default: break;  // a volume changes by adjust()
    }
}

void SettingsLayer::adjust(int direction) {
    if (direction == 0) return;
    ShowFocus();
    const bool up = direction > 0;
    switch (focus_) {
    case kMusic: btnList.press(up ? kTagMusicUp : kTagMusicDown); break;
    case kEffects: btnList.press(up ? kTagEffectsUp : kTagEffectsDown); break;
    case kSound:
    case kFullscreen:
    case kStats:
        if (CheckState(focus_ - kSound) != up) activate();  // already as asked: nothing to press
        break;
    default: break;
    }
}

void SettingsLayer::close() { btnList.press(kTagExit); }
