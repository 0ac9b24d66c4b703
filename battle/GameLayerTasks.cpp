#include <string>

#include "app/model/GameStat.h"
#include "app/model/Progress.h"
#include "app/model/danli.h"
#include "battle/GameLayer.h"
#include "engine/base/DesignSize.h"
#include "dialogs/GameOver.h"
#include "hud/RenWu.h"

using namespace engine;

void GameLayer::CreateRenWuSp(int task, int kind, int remaining) {
    auto readOut = RenWu::CreateRenWu(kind, remaining);
    if (!readOut) return;
    addChild(readOut, 5);
    readOut->setPosition(static_cast<float>(kDesignWidth * (0.65 + 0.1 * task)), 544);
    renWus.push_back(readOut);
}

void GameLayer::PanDuanIsRenWu(int kind) {
    // A battle already decided (won earlier in this frame, or its time just ran out) counts no
    // more: its result dialog has saved the result and may have cleared the task progress for
    // the next level, and a second result dialog must not open.
    if (GameStat == GameMode::shengli || GameStat == GameMode::TimeOver) return;
    for (size_t i = 0; i < renWus.size(); ++i) {
        RenWu* task = renWus[i].get();
        if (task->taskKind != kind) continue;
        task->ChangeNum();
        // Captures counted so far; the count stops at 0, so this stops at the target.
        progress::taskCount(static_cast<int>(i) + 1).set(taskTarget[i + 1] - task->remaining);
    }
    if (IsWanCheng() == -1) {
        GameStat = GameMode::shengli;
        GoShengLi();
    }
}

int GameLayer::IsWanCheng() {
    for (size_t i = 0; i < renWus.size(); ++i) {
        if (renWus[i]->remaining != 0) return static_cast<int>(i);
    }
    return -1;
}

void GameLayer::GoShengLi() {
    danli::getInter()->levelStars = 3;
    if (auto dialog = GameOver::create()) addChild(dialog, 10);
}

int GameLayer::BackPingFen() {
    int stars = 0;
    for (const auto& task : renWus) {
        if (task->remaining == 0) ++stars;
    }
    return stars;
}
