// The application: configures the engine at start, writes the first-run defaults and runs the
// title screen; stops and starts the animation around the background.
#pragma once

#include "engine/runtime/Application.h"

class AppDelegate : public engine::Application {
public:
    std::string programName() const override { return "torqal"; }
    std::string title() const override { return "TORQAL"; }
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationDidLoseFocus() override;       // A running battle opens its pause dialog
    void applicationDidGainFocus() override;       // A pause still waiting for the level-up banner is not needed
    void applicationControllerRemoved() override;  // The same as a focus loss, sound aside
    bool applicationToggleFullscreen() override;   // As the settings' check box: switched and saved
    std::vector<std::pair<std::string, std::string>> describeState() const override;

    static void InitUSERDate();  // First-run defaults of every saved key
};
