#include "dialogs/ResultSummary.h"

#include <algorithm>
#include <string>

#include "app/model/GameTables.h"
#include "app/model/Progress.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Labels.h"

using namespace engine;

namespace {

// The body font: these are read-outs, not titles. Each label is laid out in a box of its own
// (TTFLabel::setBox): the font library lays a text out a pixel wider in one build than in
// another, and a label's size is part of what the driver reports.
const char* const kFont = "fonts/Quicksand-Bold.ttf";
constexpr float kTextSize = 24;
constexpr float kTextHeight = 30;  // the body font's line at that size
// The plate's picture (tools/artgen/dialogs.py, result_plate): the read-outs stand on the
// middle of its face, which is that much above the picture's middle (its shadow falls below).
const char* const kPlate = "ResultPlate.png";
constexpr float kPlateW = 300;
constexpr float kFaceRise = 2;
constexpr float kTaskStep = 104;  // between the centres of two tasks: the panel's inner width in three

// A read-out in a box w wide, placed across it by alignX.
Ptr<TTFLabel> text(const std::string& words, float w, float alignX, Color3B colour) {
    auto label = TTFLabel::create(words, kFont, kTextSize);
    label->setBox({w, kTextHeight}, alignX);
    label->setTextColor(colour);
    return label;
}

}  // namespace

Ptr<Node> EarningsPlate(const Earnings& earned, float x, float y) {
    auto plate = Node::create();
    plate->setPosition(x, y);
    // a rounded plate in the panels' make: ink, a gold rim, their dark violet inside
    plate->addChild(Sprite::create(kPlate));
    auto coin = Sprite::createWithSpriteFrameName("drop_gold_1.png");
    if (coin) {
        coin->setScale(0.56f);
        coin->setPosition(-kPlateW / 2 + 24, kFaceRise);
        plate->addChild(coin);
    }
    // the gold from the coin on, the catches up to the right edge, side by side: 110 and 134
    // units, room for "+9999999" and "9999 catches" before either is drawn smaller to fit
    auto gold = text("+" + std::to_string(earned.gold), 110, 0, {255, 226, 120});
    gold->setAnchorPoint({0, 0.5f});
    gold->setPosition(-kPlateW / 2 + 44, kFaceRise);
    plate->addChild(gold);
    auto caught = text(std::to_string(earned.catches) + (earned.catches == 1 ? " catch" : " catches"), 134, 1,
                       {255, 255, 255});
    caught->setAnchorPoint({1, 0.5f});
    caught->setPosition(kPlateW / 2 - 12, kFaceRise);
    plate->addChild(caught);
    return plate;
}

Ptr<Node> TaskRow(int level, float x, float y) {
    auto row = Node::create();
    row->setPosition(x, y);
    const LevelTasks& tasks = levelRow(level).tasks;
    for (int task = 1; task <= progress::kTasks; ++task) {
        const int kind = tasks[static_cast<size_t>(2 * (task - 1))];
        const int target = tasks[static_cast<size_t>(2 * (task - 1) + 1)];
        const int done = std::clamp(progress::taskCount(task).get(), 0, target);
        const float cx = kTaskStep * static_cast<float>(task - 2);
        auto icon = Sprite::create("icon" + std::to_string(kind + 1) + ".png");
        icon->setScale(0.62f);
        icon->setPosition(cx, 16);
        row->addChild(icon);
        // a finished task in green, one still open in the panels' pale gold
        auto count = text(std::to_string(done) + "/" + std::to_string(target), 96, 0.5f,
                          done >= target ? Color3B{150, 240, 140} : Color3B{255, 236, 190});
        count->setPosition(cx, -22);
        row->addChild(count);
    }
    return row;
}
