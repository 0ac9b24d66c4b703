// The tests' one seam into the battle: its state record, private to GameLayer, read and written
// under the record's own names (stateOf(battle).npcs, stateOf(battle).levelEndTime = ...).
#pragma once

#include "battle/GameLayer.h"

struct BattleProbe {
    static BattleRecord& of(GameLayer& battle) { return battle; }
    static const BattleRecord& of(const GameLayer& battle) { return battle; }
};

inline BattleRecord& stateOf(GameLayer& battle) { return BattleProbe::of(battle); }
inline BattleRecord& stateOf(GameLayer* battle) { return BattleProbe::of(*battle); }
inline BattleRecord& stateOf(const engine::Ptr<GameLayer>& battle) { return BattleProbe::of(*battle); }
inline const BattleRecord& stateOf(const GameLayer& battle) { return BattleProbe::of(battle); }
