// The title screen: background, moon, logo, the start picture that leads to the level map, the
// sound switch, and the help, about and settings buttons that show their overlays on top. Building it
// also preloads every sprite sheet and monster frame.
#pragma once

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "widgets/Buttons.h"

class StartLayer : public engine::Layer {
public:
    static engine::Ptr<engine::Scene> CreateScene();  // A scene holding a new title screen
    static engine::Ptr<StartLayer> create();          // The title layer, or nullptr
    const char* typeName() const override { return "StartLayer"; }
    bool init() override;

    void InitUI();         // Build the pictures, the sound button and the help, about and settings buttons
    void InitData();       // Preload the sprite sheets and the monster frames
    void InitTouchInfo();  // Listen for touches on the start picture
    void EnterGame();      // Leave for the level map
    void BtnCallBack(engine::Node* sender, engine::ui::TouchEventType type);  // The widgets' touches: a release inside presses
    void OnButton(int tag);  // What each button does: start, sound, help, about, settings
    void ShowHelp();       // Add the help overlay on top
    void ShowAbout();      // Add the about overlay on top
    void ShowSettings();   // Add the settings overlay on top
    void ShowMusicPicture();  // The sound button's picture for the current musicOn

    static constexpr int kTagMusic = 0;

    // The start picture (pressed by the title's own touch listener: a click, a 0.2 s pulse to
    // 1.2, then the level map) and the sound, help, about and settings widgets.
    Buttons btnList;
    engine::Ptr<engine::Sprite> startBtn;
    engine::Ptr<engine::ui::Button> musicBtn;  // tag 0
};
