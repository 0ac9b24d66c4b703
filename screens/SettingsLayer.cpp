#include "screens/SettingsLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/model/Controls.h"
#include "app/model/PlayerOptions.h"
#include "app/model/UiSound.h"
#include "app/model/danli.h"
#include "engine/base/DesignSize.h"
#include "engine/input/Touch.h"
#include "screens/SettingsLayout.h"
#include "widgets/DigitLabel.h"

using namespace engine;
using Kind = SettingsLayer::Row::Kind;

namespace {

// The settings, one row each, top to bottom. A row is all a setting needs: the panel grows by
// its rows (tools/artgen/settings.py draws it for as many rows as this table holds).
const std::vector<SettingsLayer::Row> kRows = {
    {"Music", Kind::Volume, options::MusicVolume, options::SetMusicVolume},
    {"Effects", Kind::Volume, options::EffectsVolume, options::SetEffectsVolume},
    {"Sound", Kind::Switch, [] { return danli::getInter()->musicOn != 0 ? 1 : 0; },
     [](int on) {
         if ((danli::getInter()->musicOn != 0) != (on != 0)) options::SwitchSound();
     }},
    {"Fullscreen", Kind::Switch, [] { return options::Fullscreen() ? 1 : 0; },
     [](int on) { options::SetFullscreen(on != 0); }},
};

constexpr float kPulseSeconds = 0.1f;
constexpr int kTagExit = 0;

// Layout, in design units: the panel's numbers are shared with its picture (SettingsLayout.h).
using namespace settings_layout;
constexpr float kPageX = kDesignWidth / 2.0f;
constexpr float kExitInsetX = 22, kExitInsetY = 15;  // the close button on the panel's top right corner
constexpr float kMinusX = 500, kPlusX = 800, kCheckX = 800;
constexpr float kStepButtonHalf = 24;  // SetMinus.png and SetPlus.png are 48 across
// A row: its caption from x 312 in the body font (read, not glanced at, as the help and about
// pages' lines; the title and the buttons keep the script font), then a volume's figure,
// right-aligned 8 units short of the minus button, so that "0" and "100" end in one place and
// the widest figure leaves the widest caption ("Effects", about 82 units) a clear gap. These
// are fixed numbers, never measured: a caption's width differs a pixel between builds.
constexpr float kCaptionX = 312;
constexpr const char* kCaptionFont = "fonts/Quicksand-Bold.ttf";
constexpr float kCaptionSize = 24;
const Color3B kCaptionColour{236, 232, 255};
constexpr float kValueRight = kMinusX - kStepButtonHalf - 8;  // the figure at its own size: the display's small digits, 30 tall
constexpr float kTrackLeft = 540;
constexpr float kTrackReach = 20;     // a touch this far beyond either end (on the knob there) still takes the end
constexpr float kTrackHalfHeight = 24;

// The rows' captions, drawn by one node. Each caption is a TrueType label of the engine, held
// here rather than as a child: a label's measured width hangs on the build's text shaping (the
// desktop's SDL_ttf shapes with HarfBuzz, the browser's without, a pixel apart on words such as
// "Fullscreen"), and the driver's tree, which every build must print alike, shows each child's
// size.
class Captions : public Node {
public:
    const char* typeName() const override { return "SettingsCaptions"; }
    void add(const Ptr<TTFLabel>& label) { labels_.push_back(label); }
    void draw(const Affine& world) override {
        for (const Ptr<TTFLabel>& label : labels_) label->visit(world);
    }

private:
    std::vector<Ptr<TTFLabel>> labels_;
};

float RowY(int row) { return kPanelTop - kHeaderHeight - kRowPitch * static_cast<float>(row); }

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

const std::vector<SettingsLayer::Row>& SettingsLayer::rows() { return kRows; }

int SettingsLayer::RowIndex(std::string_view caption) {
    for (size_t i = 0; i < kRows.size(); ++i)
        if (caption == kRows[i].caption) return static_cast<int>(i);
    return -1;
}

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
    const float height = panelHeight(static_cast<int>(kRows.size()));
    AddPicture("SettingsBg.png", kPageX, kPanelTop - height / 2);
    focusFrame = AddPicture("SetFocus.png", kPageX, RowY(0));
    focusFrame->setVisible(false);  // shown once a key or a controller moves the focus

    const float exitX = kPageX + kPanelWidth / 2 - kExitInsetX, exitY = kPanelTop - kExitInsetY;
    exitBtn = AddButton("exit.png", exitX, exitY, kTagExit);
    btnList.bindKey(Command::Back, kTagExit);
    focusRing = AddPicture("SetFocusRing.png", exitX, exitY);
    focusRing->setVisible(false);

    auto captions = createNode<Captions>();
    addChild(captions);
    controls.resize(kRows.size());
    int nextTag = kTagExit + 1;
    for (size_t i = 0; i < kRows.size(); ++i) {
        const float y = RowY(static_cast<int>(i));
        Control& c = controls[i];
        c.tag = nextTag;
        c.caption = TTFLabel::create(kRows[i].caption, kCaptionFont, kCaptionSize);
        c.caption->setAnchorPoint({0, 0.5f});
        c.caption->setPosition(kCaptionX, y);
        c.caption->setTextColor(kCaptionColour);
        captions->add(c.caption);
        if (kRows[i].kind == Kind::Switch) {
            c.check = AddButton("SetCheckOff.png", kCheckX, y, nextTag++);
            continue;
        }
        AddButton("SetMinus.png", kMinusX, y, nextTag++);
        c.bar = AddPicture("SetSliderBar.png", kTrackLeft + kTrackWidth / 2, y);
        c.fill = ProgressTimer::create(Sprite::create("SetSliderFill.png"));
        c.fill->setMidpoint({0, 0.5f});
        c.fill->setBarChangeRate({1, 0});
        c.fill->setPosition(kTrackLeft + kTrackWidth / 2, y);
        addChild(c.fill);
        c.knob = AddPicture("SetSliderKnob.png", kTrackLeft, y);
        AddButton("SetPlus.png", kPlusX, y, nextTag++);
        c.value = DigitLabel("100", digitFont("GYShuzi.png"));
        c.value->setAnchorPoint({1, 0.5f});
        c.value->setPosition(kValueRight, y);
        addChild(c.value);
    }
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

void SettingsLayer::Change(int row, int value) {
    kRows[static_cast<size_t>(row)].set(value);
    Refresh();
}

void SettingsLayer::Refresh() {
    for (size_t i = 0; i < kRows.size(); ++i) {
        if (kRows[i].kind != Kind::Volume) continue;
        Control& c = controls[i];
        const int volume = kRows[i].get();
        c.fill->setPercentage(static_cast<float>(volume));
        c.knob->setPositionX(kTrackLeft + kTrackWidth * static_cast<float>(volume) / options::kFullVolume);
        c.value->setString(std::to_string(volume));
    }
    ShowChecks();
}

void SettingsLayer::ShowChecks() {
    for (size_t i = 0; i < kRows.size(); ++i) {
        Control& c = controls[i];
        if (kRows[i].kind != Kind::Switch) continue;
        const int on = kRows[i].get() != 0 ? 1 : 0;
        if (c.shown == on) continue;
        c.shown = on;
        c.check->setTexture(on ? "SetCheckOn.png" : "SetCheckOff.png");
    }
}

// F11, Alt+Enter and M switch what the boxes show without a touch on the overlay.
void SettingsLayer::update(float) { ShowChecks(); }

int SettingsLayer::SliderAt(Vec2 p) const {
    for (size_t i = 0; i < kRows.size(); ++i) {
        if (kRows[i].kind != Kind::Volume || std::fabs(p.y - RowY(static_cast<int>(i))) > kTrackHalfHeight) continue;
        if (p.x >= kTrackLeft - kTrackReach && p.x <= kTrackLeft + kTrackWidth + kTrackReach) return static_cast<int>(i);
    }
    return -1;
}

void SettingsLayer::SliderTouch(int row, Vec2 p) { Change(row, VolumeAtX(p.x)); }

int SettingsLayer::RowOfTag(int tag) const {
    for (size_t i = controls.size(); i-- > 0;)
        if (tag >= controls[i].tag) return static_cast<int>(i);
    return -1;
}

// A switch clicks after it has turned (so the sound switch is heard only when it turned sound on).
bool SettingsLayer::ClickOnPress(int tag) {
    const int row = RowOfTag(tag);
    return row < 0 || kRows[static_cast<size_t>(row)].kind != Kind::Switch;
}

bool SettingsLayer::KeyPressed(const KeyEvent& key) {
    switch (settingsControlFor(key).command) {
    case Command::NextRow: focusNext(); return true;
    case Command::PreviousRow: focusPrevious(); return true;
    case Command::Less: adjust(-1); return true;
    case Command::More: adjust(+1); return true;
    case Command::Choose: activate(); return true;
    default: return DialogLayer::KeyPressed(key);  // Escape, b and back: the exit picture
    }
}

void SettingsLayer::OnButton(int tag) {
    const int row = RowOfTag(tag);
    if (row < 0) {
        Close();
        return;
    }
    const Row& setting = kRows[static_cast<size_t>(row)];
    if (setting.kind == Kind::Volume) {
        const bool up = tag != controls[static_cast<size_t>(row)].tag;
        Change(row, setting.get() + (up ? options::kVolumeStep : -options::kVolumeStep));
        return;
    }
    Change(row, setting.get() != 0 ? 0 : 1);
    uisound::Click();  // heard only when the switch left the sound on
    if (onSoundSwitched) onSoundSwitched();
}

// ----------------------------------------------------------------------------------------------
// Keyboard and controller

void SettingsLayer::ShowFocus() {
    const bool onExit = focus_ == ExitIndex();
    focusRing->setVisible(onExit);
    focusFrame->setVisible(!onExit);
    if (!onExit) focusFrame->setPositionY(RowY(focus_));
}

void SettingsLayer::focusNext() {
    focus_ = (focus_ + 1) % (ExitIndex() + 1);
    ShowFocus();
}

void SettingsLayer::focusPrevious() {
    focus_ = (focus_ + ExitIndex()) % (ExitIndex() + 1);
    ShowFocus();
}

void SettingsLayer::activate() {
    ShowFocus();
    if (focus_ == ExitIndex()) {
        close();
        return;
    }
    const size_t row = static_cast<size_t>(focus_);
    if (kRows[row].kind == Kind::Switch) btnList.press(controls[row].tag);  // a volume changes by adjust()
}

void SettingsLayer::adjust(int direction) {
    if (direction == 0) return;
    ShowFocus();
    if (focus_ == ExitIndex()) return;
    const bool up = direction > 0;
    const size_t row = static_cast<size_t>(focus_);
    if (kRows[row].kind == Kind::Volume) {
        btnList.press(controls[row].tag + (up ? 1 : 0));
        return;
    }
    if ((kRows[row].get() != 0) != up) activate();  // already as asked: nothing to press
}

void SettingsLayer::close() { btnList.press(kTagExit); }
