// The seam to the operating system: the window or headless surface, SDL's events turned into
// the loop's hooks, and the fixed-step loop. Only this folder and engine/audio include SDL.
//   Window.cpp   set-up and release, fullscreen, the window's size, the cursor
//   Events.cpp   SDL's events into the hooks below
//   Loop.cpp     ticks of 1/60 s, a picture after them, frame statistics
//   Folders.cpp  the user's data folder and the program's folder
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

namespace platform {

// What the loop calls; every callback runs on the main thread.
struct LoopHooks {
    std::function<void()> tick;                                   // one fixed 1/60 s step
    std::function<void()> draw;                                   // draw one picture (between gfx::beginFrame/endFrame)
    std::function<void(TouchPhase, int id, float x, float y)> touch;  // input in design coordinates
    std::function<void()> background;                             // minimised / lost the foreground
    std::function<void()> foreground;                             // restored
    std::function<void(const std::string& name, bool down, bool alt)> key;  // SDL key name; the back key is "Escape"
    std::function<void(float x, float y)> pointer;                // the mouse moved without a press
    std::function<void(const std::string& name, bool down)> wheel;  // "WheelUp" / "WheelDown", one a notch
    std::function<void(const std::string& button, bool down)> padButton;  // SDL controller button name
    std::function<void(const std::string& axis, float value)> padAxis;    // SDL controller axis name, [-1, 1]
    std::function<void()> padRemoved;                             // a controller in use was disconnected
    std::function<void(bool focused)> focus;                      // the window lost or gained the input focus
    std::function<void()> prepare;                                // a host's first picture waits (web: for the page's pictures): make ready what it can, draw nothing
};

// SDL video, a resizable HiDPI window showing 1136 x 640 (show-all), at the size set with
// setNextWindowSize, with the icon of iconPath ("" when there is none); an open window is kept.
bool openWindow(const std::string& title, const std::string& iconPath);
bool openHeadless();                         // Offscreen 1136 x 640 surface on the software renderer; an open one is kept, a window is closed
bool hasDisplay();                           // Whether a window could be opened (checked without opening one)
void close();                                // Release the window or surface and quit SDL

// How the passes of a loop are paced.
enum class Pacing {
    Waits,       // runLoop's own: between passes it waits until the next tick is due
    HostFrames,  // a host calls one pass each frame of its display (a browser): a tick is due once three
                 // quarters of it have passed, so that a frame that comes a little early still gets its
                 // tick and picture; the first pass, and the first after a pause, draws at once
};

void runLoop(const LoopHooks& hooks);        // Fixed 1/60 s ticks, capped catch-up, draw after due ticks; returns on quit
void beginLoop(Pacing pacing = Pacing::Waits);  // Start the loop's clock afresh (runLoop does it first)
bool loopStep(const LoopHooks& hooks, int64_t frameMicros = 0);  // One pass of runLoop without its wait: the events, the due ticks, a picture; false once quit is asked. frameMicros: the host's time of this frame on the monotonic clock (0: now)
void requestQuit();                          // Make runLoop return after the current tick
void setAnimating(bool on);                  // Off: no ticks and no drawing until switched on again
void setShowStats(bool on);                  // Frame statistics in the window title
void markStartStep(const char* step);        // web: the performance mark "torqal:STEP" of a step of the start (web/figures.mjs shows them); nothing elsewhere
void toggleFullscreen();                     // Also bound to F11 and Alt+Enter
void setFullscreen(bool on);                 // Fullscreen on or off; nothing without a window
bool isFullscreen();                         // Whether the window is fullscreen (false without one)
void showSystemCursor(bool on);              // Hide the system cursor while the drawn pointer stands in
void setCrosshairCursor(bool on);            // The system cursor as a crosshair (or the arrow again)
void setNextWindowSize(int w, int h);        // The size the next window opens at, in points, kept within 568 x 320 and the desktop (a side of 0 or less: the design shape fitted to the desktop)
bool windowedSize(int& w, int& h);           // The window's last size outside fullscreen, in points; false without a window

std::string prefPath(const std::string& folder);  // The user's data folder of that name (created), "" if none
std::string basePath();                      // The folder of the running program, with a trailing '/', "" if unknown
std::string storageAdvice();                 // What a player can do when the progress cannot be saved (the desktop: the disk and the folder; the browser: the site's data)

}  // namespace platform
}  // namespace engine
