#include "hud/RenWu.h"

#include <string>

using namespace engine;

namespace {
// The game's one multiply sign, U+00D7 in UTF-8, as every card and button writes it.
constexpr const char* kTimes = "\xC3\x97";
std::string countText(int remaining) { return kTimes + std::to_string(remaining); }
}  // namespace

Ptr<RenWu> RenWu::CreateRenWu(int kind, int remaining) { return createNode<RenWu>(kind, remaining); }

bool RenWu::init(int kind, int remaining) {
    if (!Layer::init()) return false;
    taskKind = kind;
    this->remaining = remaining;
    InitUI();
    return true;
}

void RenWu::InitUI() {
    // Kind k shows the (k + 1)-th icon: kind 0 is "icon1.png".
    icon = Sprite::create("icon" + std::to_string(taskKind + 1) + ".png");
    icon->setPosition(0, 0);
    addChild(icon);

    countLabel = TTFLabel::create(kTimes, "fonts/Marker Felt.ttf", 30);
    countLabel->setTextColor({255, 255, 255});
    countLabel->setString(countText(remaining));
    addChild(countLabel);
    countLabel->setPositionX(icon->getPositionX() + icon->getContentSize().width * 0.6f);
}

void RenWu::ChangeNum() {
    if (remaining > 0) remaining -= 1;
    countLabel->setString(countText(remaining));
}
