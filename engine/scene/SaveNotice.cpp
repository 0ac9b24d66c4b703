#include "engine/scene/SaveNotice.h"

#include <algorithm>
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
constexpr float kLineHeight = 21, kPadX = 12, kPadY = 7, kBorder = 2;
constexpr float kFontSize = 16;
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
    const float height = kLineHeight * static_cast<float>(lines.size()) + 2 * kPadY;
    gArea = {cx - width / 2 - kPadX, kCentreY - height / 2, width + 2 * kPadX, height};
    for (size_t i = 0; i < lines.size(); ++i)
        gLines[i]->setPosition(cx, gArea.maxY() - kPadY - kLineHeight * (static_cast<float>(i) + 0.5f));
}

void fill(Rect r, Color4B color) {
    Affine at;
    at.tx = r.minX();
    at.ty = r.minY();
    drawTexturedRect(nullptr, {}, at, {0, 0, r.size.width, r.size.height}, color);
}

}  // namespace

void setFont(const std::string& fontFile) {
    gFont = fontFile;
    gLines.clear();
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
    // a border in the message's colour, then the dark plate inside it
    fill({gArea.minX() - kBorder, gArea.minY() - kBorder, gArea.size.width + 2 * kBorder, gArea.size.height + 2 * kBorder},
         Color4B{gColor.r, gColor.g, gColor.b, 200});
    fill(gArea, Color4B{20, 16, 36, 235});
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
    gArea = {};
}

}  // namespace engine::saveNotice
