// Bringing the engine up and down around the game, for a window or for a headless script.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/runtime/Application.h"

namespace engine::runtime {

struct Options {
    bool headless = false;
    std::string dataDir;                    // "" = the user's data folder
    std::string assetsDir;                  // asset root (found by the caller)
    std::optional<int64_t> clockMicros;     // start of the virtual clock (headless)
    bool verbose = false;
    std::string recordFile;                 // window only: write the play as a driver script here
};

bool start(Application& app, const Options& options);  // Open store, view (headless), audio; run the start hook
int runWindowed(Application& app);                     // The window's loop until it closes; exit status
void enterBackground(Application& app);               // Sync the settings, then the game's background hook
void enterForeground(Application& app);               // The game's foreground hook
void setFocus(Application& app, bool focused);         // Focus lost: cancel presses, hold sound, game hook; gained: the reverse
void controllerRemoved(Application& app);              // Release what the controller held, then the game's hook
bool shutdown();                                       // Flush the settings, release scenes, textures, audio, view; false if the progress could not be saved

}  // namespace engine::runtime
