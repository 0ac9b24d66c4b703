#include "engine/scene/SaveNotice.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/platform/Graphics.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Sprite.h"
#include "engine/store/SettingsStore.h"
#include "engine/text/Labels.h"

namespace engine::saveNotice {
namespace {

constexpr int kSavedAgainTicks = 180;  // three seconds
// A toast in the upper middle of the screen, centred at this height: below the top row of
// read-outs and buttons (a battle's clock, tasks and pause button, the title's round buttons,
// the map's top stops). A message with ": " in it is set on two lines, so it stays narrow.
constexpr float kCentreY = 482;
// A rounded toast in the panels' colours: a light rim, the dark violet plate, a round icon in the
// message's colour at its left ("!" while saving fails, a tick once it works again), the lines
// to its right.
constexpr float kLineHeight = 22, kPadX = 10, kPadY = 7, kBorder = 3, kRadius = 13;
constexpr float kIconRadius = 11, kIconGap = 8;
constexpr float kFontSize = 16;
constexpr Color4B kRim{196, 170, 255, 235};    // the panels' light violet edge
constexpr Color4B kPlate{36, 26, 72, 240};     // their dark inset
const std::string kCannotSave = "Progress cannot be saved: " + platform::storageAdvice();
const std::string kCannotRead = "Progress cannot be saved: a saved file cannot be read (is it another user's?)";
const std::string kTooLarge = "Progress cannot be saved: there is more of it than a save file holds";
const std::string kTakenOver = "Progress cannot be saved: another game has taken over this save folder";
const std::string kSavedAgain = "Progress saved again";
const std::string kNoLocks = "This save folder cannot be locked: play only one game on it at a time";
constexpr int kNoLocksTicks = 600;  // ten seconds, once a run
const std::string kNone;

enum class State { None, Failing, SavedAgain, NoLocks };
State gState = State::None;
bool gNoLocksTold = false;
const std::string* gFailure = &kCannotSave;
int gTicksLeft = 0;
std::string gFont;
std::vector<Ptr<TTFLabel>> gLines;
Ptr<TTFLabel> gMark;  // the icon's "!"
Color3B gColor;
Rect gArea;

void show(const std::string& message, Color3B color) {
    std::vector<std::string> lines;
    const size_t split = message.find(": ");
    if (split == std::string::npos) {
        lines = {message};
    } else {
        lines = {message.substr(0, split + 1), message.substr(split + 2)};
    }
    gLines.resize(lines.size());
    gColor = color;
    float width = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!gLines[i]) gLines[i] = TTFLabel::create(lines[i], gFont, kFontSize);
        gLines[i]->setString(lines[i]);
        gLines[i]->setTextColor(color);
        width = std::max(width, gLines[i]->getContentSize().width);
    }
    const float cx = static_cast<float>(gfx::designWidth()) / 2;
    const float height = std::max(kLineHeight * static_cast<float>(lines.size()), 2 * kIconRadius) + 2 * kPadY;
    const float icon = 2 * kIconRadius + kIconGap;
    gArea = {cx - (width + icon) / 2 - kPadX, kCentreY - height / 2, width + icon + 2 * kPadX, height};
    const float textX = gArea.minX() + kPadX + icon + width / 2;
    const float top = kCentreY + kLineHeight * static_cast<float>(lines.size()) / 2;
    for (size_t i = 0; i < lines.size(); ++i)
        gLines[i]->setPosition(textX, top - kLineHeight * (static_cast<float>(i) + 0.5f));
    if (!gMark) gMark = TTFLabel::create("!", gFont, kFontSize + 2);
    gMark->setTextColor({36, 26, 72});
    gMark->setPosition(gArea.minX() + kPadX + kIconRadius, kCentreY + 1);
}

void fill(Rect r, Color4B color) {
    Affine at;
    at.tx = r.minX();
    at.ty = r.minY();
    drawTexturedRect(nullptr, {}, at, {0, 0, r.size.width, r.size.height}, color);
}

// A rectangle with round corners: the rows of its rounded ends one unit high, the middle whole.
void fillRounded(Rect r, float radius, Color4B color) {
    radius = std::min({radius, r.size.width / 2, r.size.height / 2});
    const int rows = static_cast<int>(std::ceil(radius));
    for (int i = 0; i < rows; ++i) {
        const float dy = radius - (static_cast<float>(i) + 0.5f);
        const float inset = radius - std::sqrt(std::max(0.0f, radius * radius - dy * dy));
        const float w = r.size.width - 2 * inset;
        fill({r.minX() + inset, r.maxY() - static_cast<float>(i) - 1, w, 1}, color);
        fill({r.minX() + inset, r.minY() + static_cast<float>(i), w, 1}, color);
    }
    fill({r.minX(), r.minY() + static_cast<float>(rows), r.size.width, r.size.height - 2 * static_cast<float>(rows)}, color);
}

// A thick stroke from a to b (the tick of the icon).
void stroke(Vec2 a, Vec2 b, float width, Color4B color) {
    const float dx = b.x - a.x, dy = b.y - a.y, length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0) return;
    const float c = dx / length, sn = dy / length;
    Affine at{c, sn, -sn, c, a.x + sn * width / 2, a.y - c * width / 2};
    drawTexturedRect(nullptr, {}, at, {0, 0, length, width}, color);
}

}  // namespace

void setFont(const std::string& fontFile) {
    gFont = fontFile;
    gLines.clear();
    gMark = nullptr;
}

// The words for what goes wrong.
const std::string& failureText(SettingsStore::Trouble trouble) {
    if (trouble == SettingsStore::Trouble::CannotRead) return kCannotRead;
    if (trouble == SettingsStore::Trouble::TooLarge) return kTooLarge;
    if (trouble == SettingsStore::Trouble::TakenOver) return kTakenOver;
    return kCannotSave;
}

void update() {
    const bool failing = settings().savingFails();
    const std::string& failure = failureText(settings().trouble());
    if (failing && (gState != State::Failing || gFailure != &failure)) {
        gState = State::Failing;
        gFailure = &failure;
        show(failure, {255, 210, 90});
    } else if (!failing && gState == State::Failing) {
        gState = State::SavedAgain;
        gTicksLeft = kSavedAgainTicks;
        show(kSavedAgain, {150, 240, 150});
    } else if ((gState == State::SavedAgain || gState == State::NoLocks) && --gTicksLeft <= 0) {
        gState = State::None;
    } else if (gState == State::None && !gNoLocksTold && settings().locksMissing()) {
        gNoLocksTold = true;
        gState = State::NoLocks;
        gTicksLeft = kNoLocksTicks;
        show(kNoLocks, {255, 210, 90});
    }
}

void draw() {
    if (gState == State::None || gLines.empty() || !gLines[0]) return;
    fillRounded({gArea.minX() - kBorder, gArea.minY() - kBorder, gArea.size.width + 2 * kBorder,
                 gArea.size.height + 2 * kBorder},
                kRadius + kBorder, kRim);
    fillRounded(gArea, kRadius, kPlate);
    const Color4B accent{gColor.r, gColor.g, gColor.b, 255};
    const Vec2 icon{gArea.minX() + kPadX + kIconRadius, kCentreY};
    fillRounded({icon.x - kIconRadius, icon.y - kIconRadius, 2 * kIconRadius, 2 * kIconRadius}, kIconRadius, accent);
    if (gState == State::Failing) {
        if (gMark) gMark->visit(Affine{});
    } else {
        const Color4B ink{36, 26, 72, 255};
        stroke({icon.x - 6, icon.y + 1}, {icon.x - 1.5f, icon.y - 4.5f}, 3.5f, ink);
        stroke({icon.x - 2.5f, icon.y - 5}, {icon.x + 6.5f, icon.y + 5.5f}, 3.5f, ink);
    }
    for (auto& line : gLines) line->visit(Affine{});
}

Rect area() { return gState == State::None ? Rect{} : gArea; }

const std::string& text() {
    if (gState == State::Failing) return *gFailure;
    if (gState == State::SavedAgain) return kSavedAgain;
    if (gState == State::NoLocks) return kNoLocks;
    return kNone;
}

void reset() {
    gState = State::None;
    gNoLocksTold = false;
    gTicksLeft = 0;
    gLines.clear();
    gMark = nullptr;
    gArea = {};
}

}  // namespace engine::saveNotice
