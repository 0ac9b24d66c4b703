#include "engine/scene/SaveNotice.h"

#include "engine/platform/Graphics.h"
#include "engine/scene/Sprite.h"
#include "engine/store/SettingsStore.h"
#include "engine/text/Labels.h"

namespace engine::saveNotice {
namespace {

constexpr int kSavedAgainTicks = 180;  // three seconds
constexpr float kBarHeight = 30;
const std::string kCannotSave = "Progress cannot be saved: is the disk full, or the folder read-only?";
const std::string kSavedAgain = "Progress saved again";
const std::string kNone;

enum class State { None, Failing, SavedAgain };
State gState = State::None;
int gTicksLeft = 0;
std::string gFont;
Ptr<TTFLabel> gLabel;

void show(const std::string& message, Color3B color) {
    if (!gLabel) gLabel = TTFLabel::create(message, gFont, 21);
    gLabel->setString(message);
    gLabel->setTextColor(color);
    gLabel->setPosition(static_cast<float>(gfx::designWidth()) / 2, static_cast<float>(gfx::designHeight()) - kBarHeight / 2);
}

}  // namespace

void setFont(const std::string& fontFile) {
    gFont = fontFile;
    gLabel = nullptr;
}

void update() {
    const bool failing = settings().savingFails();
    if (failing && gState != State::Failing) {
        gState = State::Failing;
        show(kCannotSave, {255, 210, 90});
    } else if (!failing && gState == State::Failing) {
        gState = State::SavedAgain;
        gTicksLeft = kSavedAgainTicks;
        show(kSavedAgain, {150, 240, 150});
    } else if (gState == State::SavedAgain && --gTicksLeft <= 0) {
        gState = State::None;
    }
}

void draw() {
    if (gState == State::None || !gLabel) return;
    const float width = static_cast<float>(gfx::designWidth());
    const float top = static_cast<float>(gfx::designHeight());
    Affine bar;
    bar.tx = 0;
    bar.ty = top - kBarHeight;
    drawTexturedRect(nullptr, {}, bar, {0, 0, width, kBarHeight}, Color4B{20, 20, 30, 215});
    gLabel->visit(Affine{});
}

const std::string& text() {
    if (gState == State::Failing) return kCannotSave;
    if (gState == State::SavedAgain) return kSavedAgain;
    return kNone;
}

void reset() {
    gState = State::None;
    gTicksLeft = 0;
    gLabel = nullptr;
}

}  // namespace engine::saveNotice
