// The level map: a stop for every level of the level table (app/model/Levels.def) with its number, best stars and a lock while closed, a
// pulsing glow under the highest open stop, and a header with the stars won; once the last level
// is won, a ribbon says the game is complete instead of a stop glowing. An open stop starts its
// battle; the back button returns to the title.
#pragma once

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Labels.h"
#include "engine/ui/Button.h"
#include "widgets/Buttons.h"

class ChooseLevelScene : public engine::Layer {
public:
    static engine::Ptr<engine::Scene> CreateScene();   // A scene holding a new level map
    static engine::Ptr<ChooseLevelScene> create();     // The map layer, or nullptr
    const char* typeName() const override { return "ChooseLevelScene"; }
    bool init() override;

    void InitUI();                                                            // Build the map
    void BtnCallBack(engine::Node* sender, engine::ui::TouchEventType type);  // Every button's touches: a release inside presses
    void OnButton(int tag);                                                   // Back (tag 0), or the stop of level tag - 1
    void BackMenu();                                                          // Back to the title
    void AddNextLevelGlow(float x, float y);  // The pulsing glow under the stop to play next
    void AddStarsHeader(int stars);           // The stars won, of the three a level there are
    void AddCompleteRibbon();                 // Every level won

    engine::Ptr<engine::Sprite> nextGlow;  // "GKGlow.png" under the highest open stop
    engine::Ptr<engine::Sprite> completeRibbon;  // "MapComplete.png" once every level is won
    engine::Ptr<engine::CharMapLabel> starsLabel;  // the header's count of stars won

    Buttons btnList;  // the back button (tag 0), then the stops (tags 1 .. kLevels)
    engine::Ptr<engine::ui::Button> backBtn;
};
