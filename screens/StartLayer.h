// The title screen: background, moon, logo, the start picture that leads to the level map and
// the sound switch. Building it also preloads every sprite sheet and monster frame.
#pragma once

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

class StartLayer : public engine::Layer {
public:
    static engine::Ptr<engine::Scene> CreateScene();  // A scene holding a new title screen
    static engine::Ptr<StartLayer> create();          // The title layer, or nullptr
    const char* typeName() const override { return "StartLayer"; }
    bool init() override;

    void InitUI();         // Build the pictures and the sound button
    void InitData();       // Preload the sprite sheets and the monster frames
    void InitTouchInfo();  // Listen for touches on the start picture
    void EnterGame();      // Leave for the level map
    void BtnCallBack(engine::Node* sender, engine::ui::TouchEventType type);  // Sound button

    engine::Ptr<engine::Sprite> startBtn;
    engine::Ptr<engine::ui::Button> musicBtn;
};
