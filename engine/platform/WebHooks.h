// Internal to engine/platform, browser build only: what the desktop files of this folder hand
// over to under __EMSCRIPTEN__ (each such place is marked "web"), defined in the Web*.cpp files.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

#include "engine/platform/Platform.h"

namespace engine::platform::web {

// WebLoop.cpp (from Loop.cpp and Window.cpp)
void runLoop(const LoopHooks& hooks);  // One pass of the loop (loopStep) each browser frame, from now on; returns at once
void setFullscreen(bool on);           // The page's game area in or out of fullscreen
bool isFullscreen();                   // Fullscreen, or asked for and not refused yet
void canvasAtWindowSize();             // SDL's software renderer draws the window's points: the canvas gets as many pixels

// WebPictures.cpp (from WebLoop.cpp and Graphics.cpp)
bool pagesPicturesReady();                          // The page's decoding of the title's pictures is over (or never began)
SDL_Surface* takePicture(const std::string& path);  // The picture of this file if the page decoded it (RGBA32, the caller's), else nullptr
bool holdsPicture(const std::string& path);         // Whether the page holds a decoded picture of this file (takePicture would give it)

// WebFileSystem.cpp (from Folders.cpp)
std::string storageAdvice();  // What a browser's player can do when the save cannot be kept

// WebAssets.cpp (from AssetFile.cpp)
std::optional<bool> assetListed(const std::string& path);  // Whether the page's packages hold this asset file, arrived or still to come; nullopt where they do not say
bool listedPictureSize(const std::string& path, int& w, int& h);  // The size the packages list for this picture (read from its header when they were made), if they list one

}  // namespace engine::platform::web
