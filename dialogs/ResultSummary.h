// What the result dialogs say of the level just played, under their pictures: the gold the
// battle earned and the monsters it caught on a plate that hangs below the panel, and (the lost
// dialog) the level's three tasks with the captures each has counted against its target.
#pragma once

#include "dialogs/BattleAnswers.h"
#include "engine/scene/Node.h"

// The plate, centred at (x, y) of the dialog.
engine::Ptr<engine::Node> EarningsPlate(const Earnings& earned, float x, float y);
// The level's tasks side by side, centred at (x, y): each kind's icon over "done/target".
engine::Ptr<engine::Node> TaskRow(int level, float x, float y);
