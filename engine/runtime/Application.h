// The game's side of the engine: the hooks the engine calls at start, when the application
// goes to the background and when it returns, and the view (window or headless surface).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class ResolutionPolicy { SHOW_ALL };

class Application {
public:
    virtual ~Application() = default;
    // Who the game is, for the engine's few words about it: the program's name is its folder in
    // the user's data folder, the first word of its messages on standard error and the command a
    // recorded play replays with; the title names it in messages to the player.
    virtual std::string programName() const { return "game"; }
    virtual std::string title() const { return "Game"; }
    virtual bool applicationDidFinishLaunching() = 0;     // Start: configure and run the first scene
    virtual void applicationDidEnterBackground() = 0;     // Minimised or lost the foreground
    virtual void applicationWillEnterForeground() = 0;    // Back in front
    virtual void applicationDidLoseFocus() {}             // The window lost the input focus (sound is already held)
    virtual void applicationDidGainFocus() {}             // The window has the input focus again (sound goes on after)
    virtual void applicationControllerRemoved() {}        // A game controller in use was disconnected
    // F11 or Alt+Enter: true when the game switched fullscreen itself (to keep its saved choice in
    // step); false lets the engine switch the window.
    virtual bool applicationToggleFullscreen() { return false; }
    // Name/value pairs (values already JSON) that describe the game's state for the driver.
    virtual std::vector<std::pair<std::string, std::string>> describeState() const { return {}; }
};

namespace view {

bool exists();                                        // Whether the window or headless surface is open
bool create(const std::string& title);                // Open the window with a title
void markHeadless();                                  // The driver opened the headless surface: the view exists
bool isHeadless();                                    // Whether the view is the headless surface
void close();                                         // The window or surface is gone (at shutdown): no view exists
void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);  // Design screen: always 1136 x 640, another size is logged

}  // namespace view
}  // namespace engine
