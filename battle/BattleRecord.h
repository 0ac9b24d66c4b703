// The battle's state record: everything GameLayer keeps between frames, under the names the
// game's notes use. GameLayer inherits it privately, so only the battle's own code reads and
// writes it; the tests reach it through their one seam, BattleProbe (tests/game/BattleProbe.h).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Labels.h"
#include "engine/ui/ProgressTimer.h"

class AddNum;
class GameUI;
class Gold;
class HitEffect;
class MyButtle;
class NPC;
class PaoHuo;
class Player;
class RenWu;

struct BattleRecord {
    engine::Ptr<Player> player;                      // the cannon at the bottom centre
    std::vector<engine::Ptr<MyButtle>> bullets;      // bullets in flight
    engine::Ptr<GameUI> gameUI;                      // the display's buttons, frames and bars
    std::vector<engine::Ptr<NPC>> npcs;              // monsters on the field
    int spawnTicks = 0;                              // frames toward the next spawn, 0..29
    engine::Ptr<engine::Layer> npcLayer;             // parent of the monsters, z-order 1
    std::vector<engine::Ptr<Gold>> golds;            // coin drops in flight
    std::vector<engine::Ptr<AddNum>> addNums;        // rising gold numbers
    std::vector<engine::Ptr<HitEffect>> hitEffects;  // opening nets
    engine::Ptr<engine::Layer> fireLayer;            // parent of the muzzle fires
    std::vector<engine::Ptr<PaoHuo>> paoHuos;        // muzzle fires
    int gunIndex = 0;                                // the chosen gun, 0..5
    int gold = 0;                                    // the gold shown; mirror of the saved gold
    int goldEarned = 0;                              // paid by this battle's coins and level-up bonuses
    int catches = 0;                                 // monsters captured in this battle
    engine::Ptr<engine::CharMapLabel> goldLabel;
    engine::Ptr<engine::CharMapLabel> costLabel;     // cost of one shot, before BeiShu
    engine::Ptr<engine::CharMapLabel> giftTimeLabel; // countdown to the timed gift
    engine::Ptr<engine::CharMapLabel> beiShuLabel;   // BeiShu as "0%d"
    int64_t nowTime = 0;                             // the clock, read at the start of every frame
    int64_t giftReadyTime = 0;                       // from when the timed gift may be taken
    std::array<int, 5> ammo{};                       // rounds of guns 1..5, -1 unlimited; mirrors of the saved rounds
    std::vector<engine::Ptr<engine::CharMapLabel>> ammoLabels;
    std::vector<engine::Ptr<engine::Sprite>> unlimitedSigns;  // "wuxian.png" for a permanent gun
    int64_t specialWaveTime = 0;                     // when the field is next cleared for the special monster
    int64_t pausedRemaining = 0;                     // level seconds left, saved whenever the battle pauses
    int specialWavePhase = 0;                        // 0 spawning, 1 field being cleared, 2 special monster on it
    int playerLevel = 0;                             // mirror of the saved player level
    int experience = 0;                              // experience within the level; mirror of the saved one
    int experienceNeeded = 0;                        // experience for the next level
    std::vector<engine::Ptr<engine::ProgressTimer>> skillTimers;  // cooldown bars of skills 1..3
    std::vector<engine::Ptr<engine::CharMapLabel>> skillCountLabels;
    std::vector<engine::Ptr<engine::CharMapLabel>> skillCdLabels;  // seconds of active time left
    std::array<int, 3> skillCd{};                    // active frames left; a skill is active above 0
    std::array<int, 3> skillCount{};                 // charges; mirrors of the saved charges
    engine::NodePtr giant;                           // the giant of skill 3 while it walks
    engine::Ptr<engine::CharMapLabel> levelTimeLabel;
    int64_t levelNowTime = 0;                        // the clock, read in each active frame
    int64_t levelEndTime = 0;                        // when the level's time is up
    std::vector<engine::Ptr<RenWu>> renWus;          // the three task read-outs
    std::array<int, 4> taskRemaining{};              // index 1..3 = task 1..3: captures missing at the start
    std::array<int, 4> taskTarget{};                 // index 1..3 = task 1..3: captures required
    int npcKindCount = 0;                            // monster kinds that may spawn in this level
    int heldTouch = -1;                              // the touch that holds fire, -1 for none
    bool pauseAfterBanner = false;                   // the focus went under the level-up banner: pause when it goes
    engine::Vec2 heldLocation;                       // where the held touch is now
    int heldFrames = 0;                              // frames since it began
};
