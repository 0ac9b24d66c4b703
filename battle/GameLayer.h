// The battle: one layer, alone in its scene, holding the background, the cannon, the display,
// the monsters, bullets, nets, coins and every timer of a level. Its per-frame update is the
// game's main loop, steered by the mode word GameStat.
//
// The class is large, so its definition is split by concern:
//   GameLayer.cpp          set-up, the frame, pausing and resuming, leaving
//   GameLayerInput.cpp     touch dispatch, display buttons, shots, bullets, muzzle fire
//   GameLayerMonsters.cpp  spawning and walking monsters
//   GameLayerCapture.cpp   hits, nets, the capture steps, coins and rising numbers
//   GameLayerTasks.cpp     the level tasks, victory and the star count
//   GameLayerLevels.cpp    player levels: the level-up, its banner and gold bonus
//   GameLayerSkills.cpp    the three skills and their cooldowns
//   GameLayerDialogs.cpp   opening the dialogs over the battle, and their answers (BattleAnswers)
//
// Its state record (BattleRecord.h) is a private base: only the battle's own code reads it.
#pragma once

#include <cstdint>
#include <vector>

#include "app/model/GameStat.h"
#include "battle/BattleRecord.h"
#include "dialogs/BattleAnswers.h"
#include "engine/input/Keys.h"
#include "engine/scene/Scene.h"

class GameLayer : public engine::Layer, public BattleAnswers, private BattleRecord {
public:
    GameLayer();
    ~GameLayer() override;
    static engine::Ptr<engine::Scene> CreateScene();  // A scene holding a new battle of danli's currentLevel
    static engine::Ptr<GameLayer> create();           // The battle layer, or nullptr
    const char* typeName() const override { return "GameLayer"; }
    bool init() override;

    // --- Set-up, frame, pause (GameLayer.cpp) ---------------------------------------------
    void InitUI();                       // Build the battle
    void InitTouchInfo();                // The battle's swallowing touch listener
    void InitButtlesData();              // Ammunition counts and their read-outs
    void update(float dt) override;      // The main loop
    void ActiveFrame();                  // One frame of the running battle ("Gameing")
    void GamePause();                    // Hold monsters, nets and muzzle fires
    void GameHuifu();                    // Let them go on
    void BackStartLayer();               // Leave for the level map
    void OpenDialog(GameMode mode, const engine::NodePtr& dialog, int z);  // Mode, saved time, pause, add

    // --- Input, cannon, bullets (GameLayerInput.cpp) ---------------------------------------
    bool TouchBegan(engine::Vec2 location);            // The battle's touch dispatch (always claims)
    void InitKeyInfo();                                // The battle's key listener (KeyPressed)
    bool KeyPressed(const engine::KeyEvent& key);      // A key or controller button: the button it names
    void PauseIfRunning();                             // The pause button, when the battle runs with no dialog over it;
                                                       // under the level-up banner, once the banner has gone
    void FocusBack();                                  // The window has the focus again: nothing left to pause
    bool OnField(engine::Vec2 location) const;         // Above the cannon and on no display button
    void HoldBegan(int touchId, engine::Vec2 location);  // After a touch-began: hold to fire if it shot
    void HoldMoved(int touchId, engine::Vec2 location);  // The held touch moved
    void HoldEnded(int touchId);                       // The held touch ended or was cancelled
    void HoldToFire();                                 // Each frame: every 10th a tap where the held touch is
    void StartMusic();                                 // The battle's music (sound switched on)
    void onExit() override;                            // The pointer is an arrow again
    void ButtonAction(int tag);                        // What a display button does (a tap on it or its key presses it first)
    void CreateButtle(engine::Vec2 target);            // One shot toward a point
    int BackZDHaveNPC(MyButtle* bullet, NPC* npc);     // 1 when the bullet already netted this monster
    void GunMucis();                                   // The shot sound of the chosen gun
    void CreatePaoHuo(float x, float y, float rotation);  // A muzzle fire
    void PaoHuoUpdate();                               // Remove the first finished muzzle fire
    int ShotCost() const;                              // Cost of one shot of the chosen gun, before BeiShu

    // --- Monsters (GameLayerMonsters.cpp) -------------------------------------------------
    void CreateNPC();                                  // Spawn one random monster
    void NPCupdate();                                  // Walk, remove one finished, spawn

    // --- Hits, capture, coins (GameLayerCapture.cpp) ---------------------------------------
    void Buttleupdate();                               // Move bullets, then the hit pass
    void Capture(NPC* npc);                            // The capture steps of a netted monster
    void CreateEffect(engine::Vec2 point);             // A net opening at a point
    void EffectUpdate();                               // Remove finished nets
    void HitMucis(int bulletKind);                     // The net burst sound
    void CreateGold(engine::Vec2 point, int amount);   // A coin drop
    void GoldUpdate();                                 // Coins rest, fly to the gold box, pay
    void CreateAddNum(int amount);                     // A rising gold number
    void AddNumUpdate();                               // Move and remove rising numbers
    void AddExperience(int amount);                    // Experience of one capture

    // --- Player levels (GameLayerLevels.cpp) -----------------------------------------------
    void LevelUp();                                    // Experience reached the next level
    void LevelUpBonus();                               // After the banner: the level-up gold

    // --- Skills (GameLayerSkills.cpp) -----------------------------------------------------
    void UseSkill(int skill);                          // A skill button (0 pierce, 1 scatter, 2 giant)
    void UpdateCD();                                   // Cooldowns of the skills

    // --- Dialogs over the battle (GameLayerDialogs.cpp) ------------------------------------
    void OpenPause();                                  // The pause dialog
    void OpenGoldShop();                               // The gold shop
    void OpenAmmoShop();                               // The ammunition shop
    void OpenSkillShop();                              // The skill shop
    void OpenGiftPack();                               // The gift pack

    // --- What the dialogs may ask (BattleAnswers; GameLayerDialogs.cpp, GameLayerLevels.cpp) ---
    void Continue() override;                          // "jixu"
    void Leave() override;                             // "backChooseMap"
    void Restart() override;                           // A fresh battle of the same level, now
    void ExitToMap() override;                         // The level map, now
    void Give(const Goods& goods) override;            // Saved (saturating) and shown at once
    void LevelUpShown() override;                      // "shengji", or the level's gold now when the battle has ended
    Earnings Earned() const override;                  // The gold the battle's coins and bonuses paid, its captures

    // --- Tasks, victory, stars (GameLayerTasks.cpp) ---------------------------------------
    void CreateRenWuSp(int task, int kind, int remaining);  // One task read-out
    void PanDuanIsRenWu(int kind);                     // The task step of a capture
    int IsWanCheng();                                  // First unfinished task, -1 when all done
    void GoShengLi();                                  // Win with three stars
    int BackPingFen();                                 // Finished tasks: the stars at the end of the time

    static constexpr int kHoldRepeatFrames = 10;
    static constexpr const char* kMusic = "changjing2.mp3";

private:
    friend struct BattleProbe;  // the tests' one way into the state record

    void AddGold(int amount);                          // Gold
    void AddAmmo(int gun, int amount);                 // Rounds of gun 1..5; a permanent gun stays as it is
    void AddSkillCharges(int skill, int amount);       // Charges of skill 1..3
    void ShowAmmo(size_t slot);                        // Gun slot + 1's read-out: its count, or the unlimited sign

    // Scratch of the hit pass (GameLayerCapture.cpp), kept so that no frame allocates it anew.
    std::vector<engine::Rect> bulletBoxes_;
    std::vector<uint32_t> bulletsByLeft_;
};
