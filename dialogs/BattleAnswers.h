// What a dialog over the battle may ask of it, and nothing more: continue, leave, restart, give
// the goods bought, and say that the level-up banner has played. The battle implements it; a
// dialog asks the node it was added to through BattleUnder(), and over anything that is not a
// battle its answers go nowhere.
#pragma once

#include "engine/scene/Node.h"

// Goods a dialog hands to the battle.
struct Goods {
    enum class Kind { Gold, Ammunition, SkillCharges };
    Kind kind;
    int which;   // the gun 1..5 of ammunition, the skill 1..3 of charges; 0 for gold
    int amount;

    static constexpr Goods Gold(int amount) { return {Kind::Gold, 0, amount}; }
    static constexpr Goods Ammunition(int gun, int rounds) { return {Kind::Ammunition, gun, rounds}; }
    static constexpr Goods SkillCharges(int skill, int charges) { return {Kind::SkillCharges, skill, charges}; }
};

// What a battle has brought so far: the gold its coins (the timed gift's too) and level-up
// bonuses paid (gold bought in a shop is not counted), and the monsters caught.
struct Earnings {
    int gold = 0;
    int catches = 0;
};

class BattleAnswers {
public:
    virtual void Continue() = 0;               // Resume; the time spent in the dialog does not count ("jixu")
    virtual void Leave() = 0;                  // To the level map at the next frame ("backChooseMap")
    virtual void Restart() = 0;                // A fresh battle of the same level, now
    virtual void ExitToMap() = 0;              // The battle gives way to the level map, now
    virtual void Give(const Goods& goods) = 0; // Goods, saved and shown at once
    virtual void LevelUpShown() = 0;           // The level-up banner has played
    virtual Earnings Earned() const = 0;       // What this battle has brought (the result dialogs)

protected:
    ~BattleAnswers() = default;
};

// The battle under a dialog (the node it was added to); over anything else, answers that do nothing.
inline BattleAnswers& BattleUnder(const engine::Node& dialog) {
    static struct NoBattle : BattleAnswers {
        void Continue() override {}
        void Leave() override {}
        void Restart() override {}
        void ExitToMap() override {}
        void Give(const Goods&) override {}
        void LevelUpShown() override {}
        Earnings Earned() const override { return {}; }
    } none;
    auto* battle = dynamic_cast<BattleAnswers*>(dialog.getParent());
    return battle ? *battle : none;
}
